// stdout written straight to the system: a pipe's or console's own handle.
#include "platform/StandardOutput.h"

#ifdef _WIN32
#include "platform/win32.h"
#else
#include <unistd.h>

#include <cerrno>
#endif

#ifdef _WIN32

// Hands the bytes directly to the system in a loop, since one call may take only part of them, and
// gives up at the first real failure.
bool writeToStdout(const char* bytes, std::size_t count) {
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    // Null means the process has no stdout at all.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    while (count > 0) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes, static_cast<DWORD>(count), &written, nullptr) ||
            written == 0) {
            return false;
        }
        bytes += written;
        count -= written;
    }
    return true;
}

#else

bool writeToStdout(const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes, count);
        // A signal came before any byte was taken, so the same bytes are offered again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

#endif
