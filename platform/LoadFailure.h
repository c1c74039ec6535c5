// Why a data file could not be read or accepted, as one short line for the user.
#pragma once

#include <cstddef>

// Fixed storage: describing a failure never needs storage that could itself be refused.
class LoadFailure {
public:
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
    char buffer[320] = {};
};

// Room for "torvex: PATH: REASON" with the longest path a message names.
inline constexpr std::size_t loadFailureLineCapacity = sizeof "torvex: " + 1024 + 2 + 320 + 1;

// "torvex: PATH: REASON", without a line end: the line reportLoadFailure writes.
void formatLoadFailure(const char* path, const LoadFailure& failure,
                       char (&line)[loadFailureLineCapacity]);

// Writes "torvex: PATH: REASON" as one line on stderr (on Windows also to the debugger),
// before the message boxes of the same failure. An empty reason writes nothing.
void reportLoadFailure(const char* path, const LoadFailure& failure);
