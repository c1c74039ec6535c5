// Why a data file could not be read or accepted, as one short line for the user.
#pragma once

#include <cstddef>

// Fixed storage: describing a failure never needs storage that could itself be refused.
class LoadFailure {
public:
    static constexpr std::size_t capacity = 320;

    // printf-style; a text too long for the storage is cut short.
    void set(const char* format, ...)
#if defined(__MINGW32__)
        __attribute__((format(gnu_printf, 2, 3)))  // mingw's own C99 printf, not msvcrt's
#elif defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    const char* text() const {
        return buffer;
    }
    bool empty() const {
        return buffer[0] == '\0';
    }
    void clear() {
        buffer[0] = '\0';
    }

private:
    char buffer[capacity] = {};
};

// Room for "torvex: PATH: REASON" with the longest path and reason, every byte of both
// escaped.
inline constexpr std::size_t loadFailureLineCapacity =
    sizeof "torvex: " + 4 * 4096 + 2 + 4 * LoadFailure::capacity + 1;

// "torvex: PATH: REASON" without a line end, the control characters of both escaped: the
// line reportLoadFailure writes, for a box that repeats it. A reason quotes names a model
// gives (a buffer's file, a material library), as untrusted as the path.
void formatLoadFailure(const char* path, const LoadFailure& failure,
                       char (&line)[loadFailureLineCapacity]);

// Writes "torvex: PATH: REASON" as one line on stderr (on Windows also to the debugger),
// before the message boxes of the same failure. An empty reason writes nothing. The
// control characters of the path and of the reason are shown escaped ("\x1b"), so a name
// cannot drive the terminal.
void reportLoadFailure(const char* path, const LoadFailure& failure);

// Writes what belongs with the line just reported (a compiler's log that had nowhere
// else to go) as it is, ending it with a line end, to the same places.
void reportLoadDetail(const char* text);

// The text with each control character (below 0x20, and 0x7f) as "\xHH", terminated,
// cut short where it does not fit.
void escapeControls(const char* text, char* shown, std::size_t capacity);
