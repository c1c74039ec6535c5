// Reads text one character at a time with every CR LF pair read as a single '\n'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/LoadFailure.h"

class DataFile;

// The program's data files may carry either line ending; reading them through this one rule
// gives the same text on every platform, without relying on any runtime's text mode.
// A CR not followed by LF is kept as it is.
class TextReader {
public:
    // Reads the open file from its current position to its size; the file stays the
    // caller's.
    explicit TextReader(DataFile& file);

    // The next character as an unsigned char value, or EOF at the end or when a read
    // failed.
    int get();

    // Why the reading stopped short of the end; empty when it did not.
    const LoadFailure& failure() const { return readFailure; }

private:
    int nextByte();

    DataFile& file;
    std::uint64_t fileBytesLeft = 0;
    unsigned char buffer[4096] = {};
    std::size_t buffered = 0;
    std::size_t next = 0;
    bool hasPending = false;
    int pending = EOF;
    LoadFailure readFailure;
};
