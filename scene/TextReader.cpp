// The CR LF folding reader shared by the mesh and shader-source readers.
#include "scene/TextReader.h"

TextReader::TextReader(std::FILE* file) : file(file) {}

TextReader::TextReader(std::string_view bytes) : bytes(bytes) {}

int TextReader::nextByte() {
    if (file != nullptr) return std::fgetc(file);
    if (position >= bytes.size()) return EOF;
    return static_cast<unsigned char>(bytes[position++]);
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

std::string foldLineBreaks(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    TextReader reader(bytes);
    for (int c = reader.get(); c != EOF; c = reader.get()) text.push_back(static_cast<char>(c));
    return text;
}
