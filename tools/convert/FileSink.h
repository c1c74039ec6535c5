// The bytes of a file on their way to its descriptor, gathered into blocks.
#pragma once

#include <cstddef>
#include <vector>

// Gathers what is appended into blocks and writes each whole, so that a file of any size
// takes one block of memory. The first write that fails is remembered and nothing after
// it is written; the caller learns of it from finish().
class FileSink {
public:
    static constexpr std::size_t blockSize = std::size_t{1} << 20;

    explicit FileSink(int descriptor);
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    void append(const char* bytes, std::size_t count);

    // Writes what is still gathered. False when any write failed, error() saying why.
    bool finish();
    int error() const { return failedWith; }

private:
    void write(const char* bytes, std::size_t count);

    int descriptor;
    std::vector<char> block;
    int failedWith = 0;
};
