// The CR LF folding reader of the shader sources.
#include "scene/TextReader.h"

TextReader::TextReader(std::FILE* file, std::uint64_t limit) : file(file), fileBytesLeft(limit) {}

int TextReader::nextByte() {
    if (fileBytesLeft == 0) return EOF;
    --fileBytesLeft;
    return std::fgetc(file);
}

int TextReader::get() {
    int c;
    if (hasPending) {
        hasPending = false;
        c = pending;
    } else {
        c = nextByte();
    }
    if (c != '\r') return c;

    const int next = nextByte();
    if (next == '\n') return '\n';
    // Kept for the next call, so "\r\r\n" reads as '\r' then '\n'.
    hasPending = true;
    pending = next;
    return c;
}
