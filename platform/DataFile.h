// Opening the program's data files: regular files only, never blocking, read no further
// than the size they had when they were opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class LoadFailure;

// An open data file. A FIFO, a device, a socket or a directory is refused as the open
// itself fails, so nothing can wait on a writer or read without end.
class DataFile {
public:
    DataFile() = default;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;
    ~DataFile();

    // Opens path for binary reading; on failure failure (when given) holds why, in the
    // system's own words ("No such file or directory") or "not a regular file".
    bool open(const char* path, LoadFailure* failure);
    // The size in bytes when it was opened.
    std::uint64_t size() const { return fileSize; }
    // Reads exactly count bytes from the current position; fails (saying why) when the
    // file holds fewer, or when they would run past size().
    bool read(void* destination, std::size_t count, LoadFailure* failure);
    // Reads exactly count bytes at offset without moving the position, so that several
    // threads can each read a part of a large file at once.
    bool readAt(void* destination, std::size_t count, std::uint64_t offset,
                LoadFailure* failure) const;
    // The stream, for reading with the runtime's own calls; stays the DataFile's.
    std::FILE* stream() const { return file; }
    // Closes the file; false (saying why) when closing fails. Also done by the destructor.
    bool close(LoadFailure* failure);

private:
    std::FILE* file = nullptr;
    std::uint64_t fileSize = 0;
    std::uint64_t position = 0;
};
