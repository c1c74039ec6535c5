// The figures of one period of frames, and the line that reports them.
#include "app/FrameStats.h"

#include <cstdio>

namespace {

using Seconds = std::chrono::duration<double>;
using Milliseconds = std::chrono::duration<double, std::milli>;

}  // namespace

// Turns clock readings and a frame count into one line per period. start sets the base readings,
// countFrame adds frames until a second has passed, and endPeriod divides by the time gone, then
// makes its own readings the next base, so no time is lost between periods.
void FrameStats::start(Duration wallTime, Duration cpuTime) {
    periodStart = wallTime;
    periodCpuStart = cpuTime;
    frames = 0;
}

void FrameStats::endPeriod(Duration wallTime, Duration cpuTime, char (&line)[lineCapacity]) {
    const Duration elapsed = wallTime - periodStart;
    // No time gone, or a negative one, counts as one nanosecond, which keeps the division below
    // from dividing by zero.
    const double seconds = Seconds(elapsed > Duration(0) ? elapsed : Duration(1)).count();
    const double framesPerSecond = static_cast<double>(frames) / seconds;
    // Any negative reading is one that failed.
    if (frames > 0 && cpuTime >= Duration(0) && periodCpuStart >= Duration(0) &&
        cpuTime >= periodCpuStart) {
        const double cpuMilliseconds = Milliseconds(cpuTime - periodCpuStart).count();
        std::snprintf(line, lineCapacity, "torvex: %.1f frames/s, %.1f ms CPU per frame\n",
                      framesPerSecond, cpuMilliseconds / static_cast<double>(frames));
    } else {
        std::snprintf(line, lineCapacity, "torvex: %.1f frames/s\n", framesPerSecond);
    }
    periodStart = wallTime;
    periodCpuStart = cpuTime;
    frames = 0;
}
