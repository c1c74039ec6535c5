// Frames per second and CPU time per frame over each second of a run: the
// arithmetic over clock readings, apart from the clocks, so it runs without a window.
#pragma once

#include <cstddef>

#include "app/FrameClock.h"

class FrameStats {
public:
    using Duration = FrameClock::Duration;
    static constexpr std::size_t lineCapacity = 96;

    // The first period starts at these readings of the loop's clock; either
    // CPU reading may be FrameClock::cpuUnknown.
    void start(Duration wallTime, Duration cpuTime);

    // A frame ended at wallTime. True once its period has lasted a second.
    bool countFrame(Duration wallTime) {
        ++frames;
        return wallTime - periodStart >= std::chrono::seconds(1);
    }

    // Writes the period's line, "torvex: 60.0 frames/s, 1.9 ms CPU per frame"
    // and a newline (without the CPU part where either CPU reading is unknown),
    // and starts the next period at these readings.
    void endPeriod(Duration wallTime, Duration cpuTime, char (&line)[lineCapacity]);

private:
    Duration periodStart{};
    Duration periodCpuStart = FrameClock::cpuUnknown;
    long long frames = 0;
};
