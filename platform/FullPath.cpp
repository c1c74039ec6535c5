// Absolute paths from the system: realpath on Linux, _wfullpath on Windows.
#include "platform/FullPath.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include "platform/Utf8Path.h"
#include "platform/win32.h"
#endif

#ifdef _WIN32

// Asks the system for a file's absolute path and copies it to the caller's buffer, going through
// UTF-16 on Windows and reporting failure when it does not fit.
bool fullPathOf(const char* path, char* full, std::size_t capacity) {
    wchar_t wide[4096];
    if (!utf8ToWide(path, wide, sizeof wide / sizeof wide[0])) return false;
    wchar_t absolute[4096];
    if (_wfullpath(absolute, wide, sizeof absolute / sizeof absolute[0]) == nullptr) return false;
    return wideToUtf8(absolute, full, capacity);
}

#else

bool fullPathOf(const char* path, char* full, std::size_t capacity) {
    char* absolute = realpath(path, nullptr);
    if (absolute == nullptr) return false;
    const int length = std::snprintf(full, capacity, "%s", absolute);
    std::free(absolute);
    // snprintf returns the length the whole path needs, so one of exactly capacity characters
    // fails too.
    return length >= 0 && static_cast<std::size_t>(length) < capacity;
}

#endif
