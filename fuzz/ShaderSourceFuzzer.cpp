// Fuzz target for the shader source loader: whatever a file holds, the loader must give back
// its text with each CR LF read as one LF, NUL-terminated, in a buffer just long enough.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "import/own/ShaderSource.h"
#include "tests/support/AllocationWatch.h"
#include "tests/support/ScratchDir.h"

namespace {

// The loader reads only from a path, so each input is written to one scratch file, in a
// directory of this process's own that goes when the process ends normally.
std::optional<ScratchDir> scratch;
std::string scratchPath;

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
    scratch.emplace("torvex-fuzz");
    fuzzCheck(!scratch->path().empty(), "the scratch directory is made");
    scratchPath = (scratch->path() / "shader.glsl").string();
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
