// The program's own window and 4.0 context without its scene, for one scene object at a time.
#pragma once

#include <gtest/gtest.h>

#include "app/Application.h"
#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "platform/FunctionCast.h"
#include "probe/Probe.h"

namespace testing_support {

// Started on a probe the test has reset (ProgramTest does); the context is current while
// the session lives.
class GlSession {
public:
    GlSession() {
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
        return functionCast<Function>(wglGetProcAddress(name));
    }

private:
    Application app;
    GlDevice device;
    int width = 0;
    int height = 0;
    bool started = false;
};

// The driver's largest texture side (GL_MAX_TEXTURE_SIZE), asked once on a session of its
// own; the probe is reset after it, so the caller's records start clean.
inline int maxTextureSize() {
    static const int limit = [] {
        GLint value = 0;
        {
            GlSession session;
            glGetIntegerv(glc::GL_MAX_TEXTURE_SIZE, &value);
        }
        probe::reset();
        return value;
    }();
    return limit;
}

}  // namespace testing_support
