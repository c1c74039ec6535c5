// Shared helpers for tests of the scene: a private copy of the program's data
// to break one file at a time, and a live GL context on the full-screen window.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "app/Application.h"
#include "gl/GlDevice.h"
#include "platform/probe.h"

namespace testing_support {

// Torvex/ copied from the source tree beside a fresh working directory, which
// becomes the current one: the program finds "../Torvex/..." in the copy and
// writes its error files where the test can read them.
class DataTree {
public:
    DataTree() {
        char pattern[] = "/tmp/torvex-data-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        root = made;
        std::filesystem::copy(std::filesystem::path(TORVEX_SOURCE_DIR) / "Torvex", root / "Torvex",
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directory(root / "run");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(root / "run");
    }
    ~DataTree() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }
    DataTree(const DataTree&) = delete;
    DataTree& operator=(const DataTree&) = delete;

    // Paths are relative to the copy of Torvex/.
    void write(const std::string& path, std::string_view bytes) const {
        std::ofstream out(root / "Torvex" / path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void remove(const std::string& path) const { std::filesystem::remove(root / "Torvex" / path); }
    std::string read(const std::string& path) const { return readFile(root / "Torvex" / path); }
    std::string pathOf(const std::string& path) const { return (root / "Torvex" / path).string(); }
    // Rewrites the file with whatever change does to its bytes.
    template <typename Change>
    void edit(const std::string& path, Change change) const {
        std::string bytes = read(path);
        change(bytes);
        write(path, bytes);
    }

    // Files the program wrote into its working directory.
    bool wroteFile(const std::string& name) const {
        return std::filesystem::exists(root / "run" / name);
    }
    std::string readOutput(const std::string& name) const { return readFile(root / "run" / name); }
    void writeOutput(const std::string& name, std::string_view bytes) const {
        std::ofstream out(root / "run" / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path root;
    std::filesystem::path previous;
};

// The program's own window and 4.0 context, without its scene, for tests of
// one scene object at a time. The context is current while the session lives.
class GlSession {
public:
    GlSession() {
        probe::reset();
        started = app.initializeWindows(&device, width, height);
        EXPECT_TRUE(started) << "no OpenGL 4.0 context on the full-screen window";
    }
    ~GlSession() {
        if (started) device.releaseContext(app.currentWindow());
        app.shutdownWindows();
    }
    GlSession(const GlSession&) = delete;
    GlSession& operator=(const GlSession&) = delete;

    bool ok() const { return started; }
    GlDevice* glDevice() { return &device; }
    HWND window() const { return app.currentWindow(); }

    // A GL function the program itself has no use for, for reading state back.
    template <typename Function>
    Function query(const char* name) const {
        return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(wglGetProcAddress(name)));
    }

private:
    Application app;
    GlDevice device;
    int width = 0;
    int height = 0;
    bool started = false;
};

// The driver's largest texture side (GL_MAX_TEXTURE_SIZE), asked once on a context of the
// program's own.
inline int maxTextureSize() {
    static const int limit = [] {
        GlSession session;
        GLint value = 0;
        glGetIntegerv(0x0D33, &value);
        return value;
    }();
    return limit;
}

}  // namespace testing_support
