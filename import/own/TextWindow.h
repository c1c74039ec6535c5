// The mesh text as the reader reads it: by offset from memory or from its file
// (TextSource), a bounded stretch at a time (TextWindow), one character at a time for the
// heading (Cursor).
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/DataFile.h"

class LoadFailure;

namespace meshText {

// The text, in memory or in a file, read by offset; a file's bytes are read as they are
// asked for, so no more of it is held than its reader holds at once.
class TextSource {
public:
    explicit TextSource(std::string_view text) : text(text), textSize(text.size()) {}
    explicit TextSource(const DataFile& file)
        : file(&file), textSize(static_cast<std::size_t>(file.size())) {}

    std::size_t size() const { return textSize; }
    bool inMemory() const { return file == nullptr; }

    // Bytes [offset, offset + count): in place for text in memory, read into scratch
    // (which holds count bytes) for a file. Null when the read fails, failure saying why.
    const char* view(std::size_t offset, std::size_t count, char* scratch,
                     LoadFailure* failure) const {
        if (file == nullptr) return text.data() + offset;
        if (count == 0) return scratch;
        return file->readAt(scratch, count, offset, failure) ? scratch : nullptr;
    }

private:
    std::string_view text;
    const DataFile* file = nullptr;
    std::size_t textSize = 0;
};

// The stretch of the text one thread reads through: all of it for text in memory, a
// buffer's worth at a time for a file, moved on as the reading goes.
class TextWindow {
public:
    explicit TextWindow(const TextSource& source) : source(source) {}

    // Holds the text from offset on, as much as the buffer takes; grown twice over when
    // it already started there, so a number longer than the buffer still fits. False
    // when the read fails (failure says why), no memory is left for the buffer, or a file
    // is read and the run was asked to end (platform/EndRequest.h).
    bool moveTo(std::size_t offset, LoadFailure* failure);

    const char* begin() const { return bytes; }
    const char* end() const { return bytes + length; }
    std::size_t offsetOf(const char* p) const {
        return start + static_cast<std::size_t>(p - bytes);
    }
    bool reachesEnd() const { return start + length == source.size(); }
    bool readFailed() const { return failed; }

private:
    bool grow(std::size_t wanted, LoadFailure* failure);

    const TextSource& source;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    const char* bytes = nullptr;
    std::size_t start = 0;
    std::size_t length = 0;
    bool failed = false;
};

// One character at a time through a window, for the heading. A read that fails ends the
// text there, and readFailure (when given) says why.
class Cursor {
public:
    Cursor(TextWindow& window, LoadFailure* readFailure)
        : window(window), readFailure(readFailure), p(window.begin()) {}

    // Whether a character is left, reading on where the window ends.
    bool more() {
        if (p < window.end()) return true;
        if (window.reachesEnd() || window.readFailed()) return false;
        if (!window.moveTo(window.offsetOf(p), readFailure)) return false;
        p = window.begin();
        return p < window.end();
    }
    char peek() const { return *p; }
    void advance() { ++p; }
    std::size_t offset() const { return window.offsetOf(p); }

    // Past the next c, reading on as far as it takes; false when there is none.
    bool skipPast(char c) {
        while (more()) {
            const auto* found = static_cast<const char*>(
                std::memchr(p, c, static_cast<std::size_t>(window.end() - p)));
            if (found != nullptr) {
                p = found + 1;
                return true;
            }
            p = window.end();
        }
        return false;
    }

private:
    TextWindow& window;
    LoadFailure* readFailure;
    const char* p;
};

}  // namespace meshText
