// A scratch directory of one's own: made fresh under the system's temporary directory and
// removed, with everything in it, when it goes.
#pragma once

#include <filesystem>

class ScratchDir {
public:
    // Named prefix-XXXXXX, the X's made unique.
    explicit ScratchDir(const char* prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Empty when the directory could not be made.
    const std::filesystem::path& path() const { return directory; }

private:
    std::filesystem::path directory;
};
