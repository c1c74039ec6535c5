// The --stats figures: frames per second and CPU milliseconds per frame from
// clock readings, a line once a period has lasted a second, periods end to end.
#include "app/FrameStats.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using Duration = FrameStats::Duration;

constexpr Duration unknown = FrameClock::cpuUnknown;

std::string endPeriod(FrameStats& stats, Duration wallTime, Duration cpuTime) {
    char line[FrameStats::lineCapacity];
    stats.endPeriod(wallTime, cpuTime, line);
    return line;
}

TEST(FrameStats, ThePeriodsFiguresMakeTheLine) {
    struct Case {
        const char* name;
        long long frames;
        Duration length;  // the period's length on the wall clock
        Duration cpuStart;
        Duration cpuEnd;
        const char* line;
    };
    const Case cases[] = {
        {.name = "paced to 60 Hz",
         .frames = 60,
         .length = 1s,
         .cpuStart = 0ms,
         .cpuEnd = 114ms,
         .line = "torvex: 60.0 frames/s, 1.9 ms CPU per frame\n"},
        // The line comes with the first frame past the second, so the period runs a little long.
        {.name = "a period a frame over the second",
         .frames = 61,
         .length = Duration(1s) + Duration(1s) / 60,
         .cpuStart = 5'000ms,
         .cpuEnd = 5'061ms,
         .line = "torvex: 60.0 frames/s, 1.0 ms CPU per frame\n"},
        {.name = "unpaced",
         .frames = 441,
         .length = Duration(1s) + Duration(1s) / 500,
         .cpuStart = 0ms,
         .cpuEnd = 3'969ms,
         .line = "torvex: 440.1 frames/s, 9.0 ms CPU per frame\n"},
        // The driver's threads count too: a frame can cost more CPU than its share of the second.
        {.name = "more CPU than wall time",
         .frames = 30,
         .length = 1s,
         .cpuStart = 0ms,
         .cpuEnd = 2'500ms,
         .line = "torvex: 30.0 frames/s, 83.3 ms CPU per frame\n"},
        {.name = "a frame taking seconds",
         .frames = 1,
         .length = 5s,
         .cpuStart = 0ms,
         .cpuEnd = 5'000ms,
         .line = "torvex: 0.2 frames/s, 5000.0 ms CPU per frame\n"},
        {.name = "no CPU used",
         .frames = 60,
         .length = 1s,
         .cpuStart = 7ns,
         .cpuEnd = 7ns,
         .line = "torvex: 60.0 frames/s, 0.0 ms CPU per frame\n"},
        {.name = "CPU clock unread at the start",
         .frames = 60,
         .length = 1s,
         .cpuStart = unknown,
         .cpuEnd = 114ms,
         .line = "torvex: 60.0 frames/s\n"},
        {.name = "CPU clock unread at the end",
         .frames = 60,
         .length = 1s,
         .cpuStart = 0ms,
         .cpuEnd = unknown,
         .line = "torvex: 60.0 frames/s\n"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        const Duration origin = 123'456'789ns;  // the clock starts anywhere
        FrameStats stats;
        stats.start(origin, tc.cpuStart);
        for (long long frame = 1; frame < tc.frames; ++frame) {
            EXPECT_FALSE(stats.countFrame(origin + tc.length * frame / tc.frames / 2));
        }
        EXPECT_TRUE(stats.countFrame(origin + tc.length));
        EXPECT_EQ(endPeriod(stats, origin + tc.length, tc.cpuEnd), tc.line);
    }
}

TEST(FrameStats, APeriodEndsWithTheFirstFrameAtOrPastTheSecond) {
    FrameStats stats;
    stats.start(0s, 0s);
    EXPECT_FALSE(stats.countFrame(500ms));
    EXPECT_FALSE(stats.countFrame(Duration(1s) - 1ns));
    EXPECT_TRUE(stats.countFrame(1s));
}

// Each line covers only the frames and time since the last one.
TEST(FrameStats, EachPeriodStartsWhereTheLastEnded) {
    FrameStats stats;
    stats.start(0s, 0s);
    Duration now{};
    // At `hertz` frames a second, counting until a line is due; the frame time rounded up,
    // so that `hertz` frames make the second.
    const auto runFrames = [&](int frames, long long hertz) {
        const Duration each = (Duration(1s) + Duration(hertz - 1)) / hertz;
        for (int frame = 1; frame <= frames; ++frame) {
            now += each;
            if (stats.countFrame(now)) return frame;
        }
        return 0;
    };
    EXPECT_EQ(runFrames(100, 60), 60);
    EXPECT_EQ(endPeriod(stats, now, 60 * 2ms), "torvex: 60.0 frames/s, 2.0 ms CPU per frame\n");
    EXPECT_EQ(runFrames(100, 30), 30);
    EXPECT_EQ(endPeriod(stats, now, 60 * 2ms + 30 * 5ms),
              "torvex: 30.0 frames/s, 5.0 ms CPU per frame\n");
    // A CPU reading that failed leaves the next period without the CPU figure, and the one
    // after it with it again.
    EXPECT_EQ(runFrames(100, 60), 60);
    EXPECT_EQ(endPeriod(stats, now, unknown), "torvex: 60.0 frames/s\n");
    EXPECT_EQ(runFrames(100, 60), 60);
    EXPECT_EQ(endPeriod(stats, now, 60ms), "torvex: 60.0 frames/s\n");
    EXPECT_EQ(runFrames(100, 60), 60);
    EXPECT_EQ(endPeriod(stats, now, 60ms + 60 * 3ms),
              "torvex: 60.0 frames/s, 3.0 ms CPU per frame\n");
}

}  // namespace
