// Fuzz target for the shader source loader: whatever a file holds, the loader must give back
// its text with each CR LF read as one LF, NUL-terminated, in a buffer just long enough.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "scene/ShaderSource.h"

namespace {

// The loader reads only from a path, so each input is written to one scratch file, in a
// directory of this process's own that it removes when it ends normally.
std::string scratchDirectory;
std::string scratchPath;

void removeScratch() {
    std::remove(scratchPath.c_str());
    rmdir(scratchDirectory.c_str());
}

void writeScratch(std::string_view bytes) {
    std::FILE* file = std::fopen(scratchPath.c_str(), "wb");
    fuzzCheck(file != nullptr, "the scratch file opens");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    fuzzCheck(std::fclose(file) == 0 && written, "the scratch file is written");
}

// The text the compiler must see, worked out apart from the loader: a CR directly followed
// by an LF is one LF; any other byte, a lone CR or a NUL among them, stays as it is.
std::string folded(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text += bytes[i];
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / "torvex-fuzz-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fuzzCheck(mkdtemp(name.data()) != nullptr, "the scratch directory is made");
    scratchDirectory = name.data();
    scratchPath = scratchDirectory + "/shader.glsl";
    std::atexit(removeScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    writeScratch(bytes);

    allocationWatch::reset();
    const std::unique_ptr<char[]> source(loadSourceFile(scratchPath.c_str()));
    fuzzCheck(source != nullptr, "a readable file gave no source");
    const std::string expected = folded(bytes);
    fuzzCheck(allocationWatch::largestRequest() == expected.size() + 1,
              "the buffer is not the text's length and its terminator");
    // The terminator is compared too; a buffer any shorter is read past its end.
    fuzzCheck(std::memcmp(source.get(), expected.c_str(), expected.size() + 1) == 0,
              "the source is not the file's text with CR LF folded");
    return 0;
}
