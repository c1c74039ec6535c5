// The system's clocks for the frame loop: the performance counter and Sleep for
// pacing, and the process's CPU time for the frame figures.
#pragma once

#include "app/FrameClock.h"
#include "platform/win32.h"

class PerformanceClock final : public FrameClock {
public:
    PerformanceClock();

    Duration now() override;
    void sleep(std::chrono::milliseconds duration) override;
    // Kernel and user time of every thread of the process, the driver's among
    // them; cpuUnknown when it cannot be read.
    Duration cpuTime() const;

private:
    LONGLONG countsPerSecond = 1;
};
