// Frame pacing where the driver accepts a swap interval but lets swaps return
// at once: the program then waits out the rest of each display period itself.
#pragma once

#include "app/FrameClock.h"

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
