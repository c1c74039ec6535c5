// Describing a failed load and telling the user about it.
#include "platform/LoadFailure.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#ifdef _WIN32
#include "platform/Utf8Path.h"
#include "platform/win32.h"
#endif

// Formats the reason for a failed load into fixed storage, joins it to the path, and writes the
// line to stderr and, on Windows, to the debugger. reportLoadFailure takes its line from
// formatLoadFailure, which escapes the path but puts the reason in as it stands. Both build their
// text in static buffers, so calls must not overlap between threads.
void LoadFailure::set(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
}

namespace {

// To stderr, and on Windows to the debugger as well: a program without a console still
// shows the text there.
void toStderrAndDebugger(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
#ifdef _WIN32
    // UTF-16 takes no more units than UTF-8 takes bytes.
    const std::size_t capacity = std::strlen(text) + 1;
    std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[capacity]);
    // Without memory, or for text that is not UTF-8, only the debugger's copy is dropped: stderr
    // already has the line.
    if (wide && utf8ToWide(text, wide.get(), capacity)) OutputDebugStringW(wide.get());
#endif
}

}  // namespace

void escapeControls(const char* text, char* shown, std::size_t capacity) {
    if (capacity == 0) return;
    std::size_t length = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        const bool control = byte < 0x20 || byte == 0x7f;
        const std::size_t needed = control ? 4 : 1;
        // Keeps a byte for the terminator and never splits an escape: a control byte needs 4, so
        // it fits in a capacity of 5 but not of 4.
        if (length + needed >= capacity) break;
        if (control) {
            std::snprintf(shown + length, 5, "\\x%02x", byte);
        } else {
            shown[length] = *c;
        }
        length += needed;
    }
    shown[length] = '\0';
}

void formatLoadFailure(const char* path, const LoadFailure& failure,
                       char (&line)[loadFailureLineCapacity]) {
    char shownPath[4 * 4096 + 1];
    escapeControls(path, shownPath, sizeof shownPath);
    char shownReason[4 * LoadFailure::capacity];
    escapeControls(failure.text(), shownReason, sizeof shownReason);
    std::snprintf(line, sizeof line, "torvex: %s: %s", shownPath, shownReason);
}

void reportLoadFailure(const char* path, const LoadFailure& failure) {
    if (failure.empty()) return;
    char line[loadFailureLineCapacity];
    formatLoadFailure(path, failure, line);
    // The capacity keeps room for the line end after the longest line there can be.
    const std::size_t length = std::strlen(line);
    if (length + 1 < sizeof line) {
        line[length] = '\n';
        line[length + 1] = '\0';
    }
    toStderrAndDebugger(line);
}

void reportLoadDetail(const char* text) {
    toStderrAndDebugger(text);
    const std::size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] != '\n') toStderrAndDebugger("\n");
}
