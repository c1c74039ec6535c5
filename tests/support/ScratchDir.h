// A scratch directory of one's own, made fresh and removed with everything in it.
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
