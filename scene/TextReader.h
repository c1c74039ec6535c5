// Reads text one character at a time with every CR LF pair read as a single '\n'.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// The program's data files may carry either line ending; reading them through this one rule
// gives the same text on every platform, without relying on any runtime's text mode.
// A CR not followed by LF is kept as it is.
class TextReader {
public:
    // Reads from an open file, from its current position; the file stays the caller's.
    explicit TextReader(std::FILE* file);
    // Reads from bytes that must outlive the reader.
    explicit TextReader(std::string_view bytes);

    // The next character as an unsigned char value, or EOF at the end.
    int get();

private:
    int nextByte();

    std::FILE* file = nullptr;
    std::string_view bytes;
    std::size_t position = 0;
    bool hasPending = false;
    int pending = EOF;
};

// All of the bytes as the reader yields them.
std::string foldLineBreaks(std::string_view bytes);
