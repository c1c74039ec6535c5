// GetProcessTimes: the process's CPU time, from getrusage.
#include <sys/resource.h>

#include <cstdint>

#include "platform/win32.h"
#include "sdlwin/layer/Hooks.h"

namespace {

// Windows' pseudo handle for the calling process.
const HANDLE currentProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

constexpr std::uint64_t unitsPerSecond = 10'000'000;  // FILETIME counts 100 ns
constexpr std::uint64_t unitsPerMicrosecond = 10;

// A time of 430 s gives 4,300,000,000 units, which is past 32 bits: the high word becomes 1 and
// the low word 5,032,704.
FILETIME toFileTime(const timeval& time) {
    const std::uint64_t units = static_cast<std::uint64_t>(time.tv_sec) * unitsPerSecond +
                                static_cast<std::uint64_t>(time.tv_usec) * unitsPerMicrosecond;
    return FILETIME{.dwLowDateTime = static_cast<DWORD>(units),
                    .dwHighDateTime = static_cast<DWORD>(units >> 32)};
}

}  // namespace

// The one handle GetProcessTimes accepts, since it compares against this same constant.
HANDLE GetCurrentProcess() {
    return currentProcess;
}

// The four results are written only after every check has passed, so a FALSE return leaves the
// caller's structures untouched.
BOOL GetProcessTimes(HANDLE process, FILETIME* creationTime, FILETIME* exitTime,
                     FILETIME* kernelTime, FILETIME* userTime) {
    if (sdlwin::callFails("GetProcessTimes")) {
        return FALSE;
    }
    rusage usage{};
    // getrusage stands last so that it runs only once the handle and all four pointers are
    // accepted; RUSAGE_SELF sums all threads of the process, without its children.
    if (process != currentProcess || creationTime == nullptr || exitTime == nullptr ||
        kernelTime == nullptr || userTime == nullptr || getrusage(RUSAGE_SELF, &usage) != 0) {
        return FALSE;
    }
    *creationTime = FILETIME{};
    *exitTime = FILETIME{};
    *kernelTime = toFileTime(usage.ru_stime);
    *userTime = toFileTime(usage.ru_utime);
    return TRUE;
}
