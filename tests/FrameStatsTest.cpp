// The --stats figures: frames per second and CPU milliseconds per frame from
// clock readings, a line once a period has lasted a second, periods end to end.
#include "app/FrameStats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr std::int64_t nanosecondCounter = 1'000'000'000;  // the Linux layer's counter
constexpr std::int64_t windowsCounter = 10'000'000;        // a common Windows counter rate
constexpr std::int64_t cpuPerMillisecond = 10'000;         // FILETIME's 100-ns units

std::string endPeriod(FrameStats& stats, std::int64_t wallCount, std::int64_t cpuTime) {
    char line[FrameStats::lineCapacity];
    stats.endPeriod(wallCount, cpuTime, line);
    return line;
}

TEST(FrameStats, ThePeriodsFiguresMakeTheLine) {
    struct Case {
        const char* name;
        std::int64_t countsPerSecond;
        std::int64_t frames;
        std::int64_t wallCounts;  // the period's length on the counter
        std::int64_t cpuStart;
        std::int64_t cpuEnd;
        const char* line;
    };
    const Case cases[] = {
        {.name = "paced to 60 Hz",
         .countsPerSecond = nanosecondCounter,
         .frames = 60,
         .wallCounts = nanosecondCounter,
         .cpuStart = 0,
         .cpuEnd = 114 * cpuPerMillisecond,
         .line = "torvex: 60.0 frames/s, 1.9 ms CPU per frame\n"},
        // The line comes with the first frame past the second, so the period runs a little long.
        {.name = "a period a frame over the second",
         .countsPerSecond = nanosecondCounter,
         .frames = 61,
         .wallCounts = nanosecondCounter + nanosecondCounter / 60,
         .cpuStart = 5'000 * cpuPerMillisecond,
         .cpuEnd = 5'061 * cpuPerMillisecond,
         .line = "torvex: 60.0 frames/s, 1.0 ms CPU per frame\n"},
        {.name = "another counter rate, unpaced",
         .countsPerSecond = windowsCounter,
         .frames = 441,
         .wallCounts = windowsCounter + windowsCounter / 500,
         .cpuStart = 0,
         .cpuEnd = 3'969 * cpuPerMillisecond,
         .line = "torvex: 440.1 frames/s, 9.0 ms CPU per frame\n"},
        // The driver's threads count too: a frame can cost more CPU than its share of the second.
        {.name = "more CPU than wall time",
         .countsPerSecond = nanosecondCounter,
         .frames = 30,
         .wallCounts = nanosecondCounter,
         .cpuStart = 0,
         .cpuEnd = 2'500 * cpuPerMillisecond,
         .line = "torvex: 30.0 frames/s, 83.3 ms CPU per frame\n"},
        {.name = "a frame taking seconds",
         .countsPerSecond = nanosecondCounter,
         .frames = 1,
         .wallCounts = 5 * nanosecondCounter,
         .cpuStart = 0,
         .cpuEnd = 5'000 * cpuPerMillisecond,
         .line = "torvex: 0.2 frames/s, 5000.0 ms CPU per frame\n"},
        {.name = "no CPU used",
         .countsPerSecond = nanosecondCounter,
         .frames = 60,
         .wallCounts = nanosecondCounter,
         .cpuStart = 7,
         .cpuEnd = 7,
         .line = "torvex: 60.0 frames/s, 0.0 ms CPU per frame\n"},
        {.name = "CPU clock unread at the start",
         .countsPerSecond = nanosecondCounter,
         .frames = 60,
         .wallCounts = nanosecondCounter,
         .cpuStart = FrameStats::cpuUnknown,
         .cpuEnd = 114 * cpuPerMillisecond,
         .line = "torvex: 60.0 frames/s\n"},
        {.name = "CPU clock unread at the end",
         .countsPerSecond = nanosecondCounter,
         .frames = 60,
         .wallCounts = nanosecondCounter,
         .cpuStart = 0,
         .cpuEnd = FrameStats::cpuUnknown,
         .line = "torvex: 60.0 frames/s\n"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const std::int64_t origin = 123'456'789;  // the counter starts anywhere
        FrameStats stats;
        stats.start(origin, tc.countsPerSecond, tc.cpuStart);
        for (std::int64_t frame = 1; frame < tc.frames; ++frame) {
            EXPECT_FALSE(stats.countFrame(origin + tc.wallCounts * frame / tc.frames / 2));
        }
        EXPECT_TRUE(stats.countFrame(origin + tc.wallCounts));
        EXPECT_EQ(endPeriod(stats, origin + tc.wallCounts, tc.cpuEnd), tc.line);
    }
}

TEST(FrameStats, APeriodEndsWithTheFirstFrameAtOrPastTheSecond) {
    FrameStats stats;
    stats.start(0, nanosecondCounter, 0);
    EXPECT_FALSE(stats.countFrame(nanosecondCounter / 2));
    EXPECT_FALSE(stats.countFrame(nanosecondCounter - 1));
    EXPECT_TRUE(stats.countFrame(nanosecondCounter));
}

// Each line covers only the frames and time since the last one.
TEST(FrameStats, EachPeriodStartsWhereTheLastEnded) {
    FrameStats stats;
    stats.start(0, nanosecondCounter, 0);
    std::int64_t now = 0;
    // At `hertz` frames a second, counting until a line is due; the frame time rounded up,
    // so that `hertz` frames make the second.
    const auto runFrames = [&](int frames, std::int64_t hertz) {
        const std::int64_t each = (nanosecondCounter + hertz - 1) / hertz;
        for (int frame = 1; frame <= frames; ++frame) {
            now += each;
            if (stats.countFrame(now)) return frame;
        }
        return 0;
    };
    EXPECT_EQ(runFrames(100, 60), 60);
    EXPECT_EQ(endPeriod(stats, now, 60 * 2 * cpuPerMillisecond),
              "torvex: 60.0 frames/s, 2.0 ms CPU per frame\n");
    EXPECT_EQ(runFrames(100, 30), 30);
    EXPECT_EQ(endPeriod(stats, now, 60 * 2 * cpuPerMillisecond + 30 * 5 * cpuPerMillisecond),
              "torvex: 30.0 frames/s, 5.0 ms CPU per frame\n");
    // A CPU reading that failed leaves the next period without the CPU figure, and the one
    // after it with it again.
    EXPECT_EQ(runFrames(100, 60), 60);
    EXPECT_EQ(endPeriod(stats, now, FrameStats::cpuUnknown), "torvex: 60.0 frames/s\n");
    EXPECT_EQ(runFrames(100, 60), 60);
    EXPECT_EQ(endPeriod(stats, now, 60 * cpuPerMillisecond), "torvex: 60.0 frames/s\n");
    EXPECT_EQ(runFrames(100, 60), 60);
    EXPECT_EQ(endPeriod(stats, now, 60 * cpuPerMillisecond + 60 * 3 * cpuPerMillisecond),
              "torvex: 60.0 frames/s, 3.0 ms CPU per frame\n");
}

}  // namespace
