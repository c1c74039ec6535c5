// Frames per second and CPU time per frame over each second of a run: the
// arithmetic over clock readings, apart from the clocks, so it runs without a window.
#pragma once

#include <cstddef>
#include <cstdint>

class FrameStats {
public:
    // CPU times are in FILETIME's 100-ns units, as GetProcessTimes gives them;
    // this reading stands for a clock that could not be read.
    static constexpr std::int64_t cpuUnknown = -1;
    static constexpr std::size_t lineCapacity = 96;

    // The first period starts at this wall-counter reading; the counter runs
    // at countsPerSecond.
    void start(std::int64_t wallCount, std::int64_t countsPerSecond, std::int64_t cpuTime);

    // A frame ended at wallCount. True once its period has lasted a second.
    bool countFrame(std::int64_t wallCount) {
        ++frames;
        return wallCount - periodStart >= countsPerSecond;
    }

    // Writes the period's line, "torvex: 60.0 frames/s, 1.9 ms CPU per frame"
    // and a newline (without the CPU part where either CPU reading is unknown),
    // and starts the next period at these readings.
    void endPeriod(std::int64_t wallCount, std::int64_t cpuTime, char (&line)[lineCapacity]);

private:
    std::int64_t countsPerSecond = 1;
    std::int64_t periodStart = 0;
    std::int64_t periodCpuStart = cpuUnknown;
    std::int64_t frames = 0;
};
