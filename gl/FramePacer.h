// Frame pacing where the driver accepts a swap interval but lets swaps return
// at once: the program then waits out the rest of each display period itself.
#pragma once

#include <chrono>

// The time the pacer reads and the way it lets time pass; the pacing decision
// is pure logic over this, so it can run on a fake clock.
class FrameClock {
public:
    using Duration = std::chrono::nanoseconds;

    virtual ~FrameClock() = default;
    // Monotonic, from any origin.
    virtual Duration now() = 0;
    // At least this long, possibly longer: a system timer is coarse.
    virtual void sleep(std::chrono::milliseconds duration) = 0;
};

class FramePacer {
public:
    using Duration = FrameClock::Duration;

    static constexpr unsigned long defaultHertz = 60;

    // As DEVMODEW's dmDisplayFrequency reports it; 0 and 1 mean the
    // hardware's default, which is taken as 60 Hz, as is anything not yet set.
    void setDisplayFrequency(unsigned long hertz);

    // Called right after each swap returns. Adds no wait while the driver
    // paces; otherwise sleeps until the frame's place on a timeline one period
    // a frame.
    void afterSwap(FrameClock& clock);

private:
    void watch(Duration now, bool early);
    void pace(FrameClock& clock, Duration now, bool early);

    Duration period = Duration(std::chrono::seconds(1)) / defaultHertz;
    bool started = false;
    bool engaged = false;
    Duration frameStart{};  // when the program got control back after the last swap
    Duration deadline{};    // the engaged timeline: where the last frame belonged
    int earlyStreak = 0;
    int blockedStreak = 0;
    int framesSinceCheck = 0;
};
