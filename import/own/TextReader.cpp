// The CR LF folding reader of the shader sources.
#include "import/own/TextReader.h"

#include <algorithm>

#include "platform/DataFile.h"

TextReader::TextReader(DataFile& file) : file(file), fileBytesLeft(file.size()) {}

int TextReader::nextByte() {
    if (next == buffered) {
        if (fileBytesLeft == 0 || !readFailure.empty()) return EOF;
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, fileBytesLeft));
        if (!file.read(buffer, count, &readFailure)) return EOF;
        fileBytesLeft -= count;
        buffered = count;
        next = 0;
    }
    return buffer[next++];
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
