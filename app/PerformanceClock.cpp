// QueryPerformanceCounter read as a duration; waits are Sleep, which leaves the
// CPU free; CPU time is GetProcessTimes.
#include "app/PerformanceClock.h"

#include <cstdint>

namespace {

// FILETIME counts 100-ns units.
using FileTimeUnits = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

FileTimeUnits fileTimeUnits(const FILETIME& time) {
    return FileTimeUnits(static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime));
}

}  // namespace

// The frequency is fixed at boot, so it is read once. Both calls cannot fail
// on any Windows that runs OpenGL 4.0.
PerformanceClock::PerformanceClock() {
    LARGE_INTEGER frequency = {};
    QueryPerformanceFrequency(&frequency);
    if (frequency.QuadPart > 0) countsPerSecond = frequency.QuadPart;
}

// Whole seconds and the remainder apart: counts times 10^9 would overflow
// 64 bits within days of boot at a 10 MHz counter.
FrameClock::Duration PerformanceClock::now() {
    LARGE_INTEGER counter = {};
    QueryPerformanceCounter(&counter);
    const LONGLONG seconds = counter.QuadPart / countsPerSecond;
    const LONGLONG remainder = counter.QuadPart % countsPerSecond;
    return std::chrono::seconds(seconds) +
           Duration(remainder * Duration::period::den / countsPerSecond);
}

void PerformanceClock::sleep(std::chrono::milliseconds duration) {
    Sleep(static_cast<DWORD>(duration.count()));
}

FrameClock::Duration PerformanceClock::cpuTime() const {
    FILETIME creation = {};
    FILETIME exit = {};
    FILETIME kernel = {};
    FILETIME user = {};
    if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) {
        return cpuUnknown;
    }
    return fileTimeUnits(kernel) + fileTimeUnits(user);
}
