// Reads text one character at a time with every CR LF pair read as a single '\n'.
#pragma once

#include <cstdint>
#include <cstdio>

// The program's data files may carry either line ending; reading them through this one rule
// gives the same text on every platform, without relying on any runtime's text mode.
// A CR not followed by LF is kept as it is.
class TextReader {
public:
    // Reads at most limit bytes of an open file, from its current position; the file
    // stays the caller's.
    TextReader(std::FILE* file, std::uint64_t limit);

    // The next character as an unsigned char value, or EOF at the end.
    int get();

private:
    int nextByte();

    std::FILE* file = nullptr;
    std::uint64_t fileBytesLeft = 0;
    bool hasPending = false;
    int pending = EOF;
};
