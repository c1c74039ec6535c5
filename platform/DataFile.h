// Opening the program's data files: regular files only, never blocking, read no further
// than the size they had when they were opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

class LoadFailure;

// An open data file. A FIFO, a device, a socket or a directory is refused as the open
// itself fails, so nothing can wait on a writer or read without end.
class DataFile {
public:
    DataFile() = default;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;
    ~DataFile();

    // Opens path (UTF-8 on Windows, opened through the wide calls) for binary reading;
    // on failure failure (when given) holds why, in the system's own words ("No such
    // file or directory") or "not a regular file".
    //
    // A file that holds more than its stated size (those under /proc state 0) is read
    // whole at the open, up to heldLimit bytes, and is then read from memory; one that
    // holds more than that is refused, saying so.
    bool open(const char* path, LoadFailure* failure);
    static constexpr std::uint64_t heldLimit = 64ull << 20;
    // The size in bytes when it was opened: what it held, for a file read whole.
    std::uint64_t size() const { return fileSize; }
    // Reads exactly count bytes from the current position; fails (saying why) when the
    // file holds fewer, or when they would run past size().
    bool read(void* destination, std::size_t count, LoadFailure* failure);
    // Reads exactly count bytes at offset without moving the position, so that several
    // threads can each read a part of a large file at once.
    bool readAt(void* destination, std::size_t count, std::uint64_t offset,
                LoadFailure* failure) const;
    // The stream, for reading with the runtime's own calls; stays the DataFile's. For a
    // file read whole at the open, a stream over what was read (null on Windows, whose
    // runtime has no such stream: read() and readAt() serve it there).
    std::FILE* stream() const { return held ? heldStream : file; }
    // Closes the file; false (saying why) when closing fails. Also done by the destructor.
    bool close(LoadFailure* failure);

private:
    bool holdIfLargerThanStated(LoadFailure* failure);

    std::FILE* file = nullptr;
    std::unique_ptr<unsigned char[]> held;  // the whole content, where the size understated it
    std::FILE* heldStream = nullptr;
    std::uint64_t fileSize = 0;
    std::uint64_t position = 0;
};
