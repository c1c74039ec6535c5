// stdout written straight to the system: a pipe's or console's own handle.
#include "platform/StandardOutput.h"

#include "platform/WriteAll.h"

#ifdef _WIN32
#include <cerrno>

#include "platform/win32.h"
#else
#include <unistd.h>
#endif

#ifdef _WIN32

bool writeToStdout(const char* bytes, std::size_t count) {
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    // Null means the process has no stdout, INVALID_HANDLE_VALUE that the lookup failed; neither
    // case sets errno.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    return writeAllThrough(
        [handle](const char* part, std::size_t size) -> long long {
            // WriteFile's count is a DWORD.
            constexpr std::size_t largestPart = std::size_t{1} << 30;
            DWORD written = 0;
            // A 3 GiB buffer takes at least three calls, as writeAllThrough offers the rest again.
            if (!WriteFile(handle, part,
                           static_cast<DWORD>(size < largestPart ? size : largestPart), &written,
                           nullptr)) {
                // WriteFile does not set errno, and a stale EINTR would make writeAllThrough
                // repeat the failed write.
                errno = EIO;
                return -1;
            }
            return written;
        },
        bytes, count);
}

#else

// Text still in stdio's buffer comes out after these bytes unless flushed first.
bool writeToStdout(const char* bytes, std::size_t count) {
    return writeAll(STDOUT_FILENO, bytes, count);
}

#endif
