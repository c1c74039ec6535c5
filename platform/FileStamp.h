// A file's size and last write time, read without opening it: what a watch compares.
#pragma once

#include <cstdint>

struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t writtenNanoseconds = 0;  // since the system's epoch; only compared
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at path (UTF-8); false when it cannot be read (gone, or no name).
bool fileStampOf(const char* path, FileStamp& stamp);
