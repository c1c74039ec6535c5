// The frame loop's one notion of time: what the pacer waits by and the frame
// figures count with. The system's clock (app/PerformanceClock.h) and the
// tests' fake clocks both are one.
#pragma once

#include <chrono>

class FrameClock {
public:
    using Duration = std::chrono::nanoseconds;
    // A CPU time that could not be read; real ones are never negative.
    static constexpr Duration cpuUnknown = Duration(-1);

    virtual ~FrameClock() = default;
    // Monotonic, from any origin.
    virtual Duration now() = 0;
    // At least this long, possibly longer: a system timer is coarse.
    virtual void sleep(std::chrono::milliseconds duration) = 0;
};
