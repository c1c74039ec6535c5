// The figures of one period of frames, and the line that reports them.
#include "app/FrameStats.h"

#include <cstdio>

namespace {

constexpr double cpuUnitsPerMillisecond = 10'000.0;

}  // namespace

void FrameStats::start(std::int64_t wallCount, std::int64_t rate, std::int64_t cpuTime) {
    countsPerSecond = rate > 0 ? rate : 1;
    periodStart = wallCount;
    periodCpuStart = cpuTime;
    frames = 0;
}

void FrameStats::endPeriod(std::int64_t wallCount, std::int64_t cpuTime,
                           char (&line)[lineCapacity]) {
    const std::int64_t elapsed = wallCount - periodStart;
    const double seconds =
        static_cast<double>(elapsed > 0 ? elapsed : 1) / static_cast<double>(countsPerSecond);
    const double framesPerSecond = static_cast<double>(frames) / seconds;
    if (frames > 0 && cpuTime >= 0 && periodCpuStart >= 0 && cpuTime >= periodCpuStart) {
        const double cpuMilliseconds =
            static_cast<double>(cpuTime - periodCpuStart) / cpuUnitsPerMillisecond;
        std::snprintf(line, lineCapacity, "torvex: %.1f frames/s, %.1f ms CPU per frame\n",
                      framesPerSecond, cpuMilliseconds / static_cast<double>(frames));
    } else {
        std::snprintf(line, lineCapacity, "torvex: %.1f frames/s\n", framesPerSecond);
    }
    periodStart = wallCount;
    periodCpuStart = cpuTime;
    frames = 0;
}
