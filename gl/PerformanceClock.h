// The system's clock for frame pacing: the performance counter, and Sleep.
#pragma once

#include "gl/FramePacer.h"
#include "platform/win32.h"

class PerformanceClock final : public FrameClock {
public:
    PerformanceClock();

    Duration now() override;
    void sleep(std::chrono::milliseconds duration) override;

private:
    LONGLONG countsPerSecond = 1;
};
