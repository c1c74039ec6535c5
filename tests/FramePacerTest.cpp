// When the program waits after a swap: never while the driver paces, and one
// display period a frame on average where the driver lets swaps return at once.
#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Duration = FramePacer::Duration;

constexpr Duration period60 = Duration(1s) / 60;
constexpr Duration drawing = 2ms;  // what a frame takes before its swap

// Time moves only when the driver works or the pacer sleeps; a sleep may wake late.
class FakeClock final : public FrameClock {
public:
    Duration now() override { return time; }
    void sleep(std::chrono::milliseconds duration) override {
        time += duration + lateWake(++sleeps);
    }

    Duration time = 1h;  // any origin
    int sleeps = 0;
    std::function<Duration(int sleep)> lateWake = [](int) { return Duration(0); };
};

// When swap number `frame`, asked for at `requested`, returns.
using Driver = std::function<Duration(int frame, Duration requested)>;

Duration unpaced(int, Duration requested) {
    return requested;
}

// Spread over [0, spread), different from blank to blank.
Duration jitterOf(long long blank, Duration spread) {
    return spread * ((blank * 7919) % 13) / 13;
}

// Returns at the first blank at or after the request; blanks fall every
// period from `phase`, each up to `jitter` late.
Driver pacedTo(Duration period, Duration phase = 0ns, Duration jitter = 0ns) {
    return [=](int, Duration requested) {
        const long long blank = (requested - phase + period - 1ns) / period;
        return phase + blank * period + jitterOf(blank, jitter);
    };
}

struct Frame {
    Duration returned;  // when its swap returned
    Duration waited;    // how long the pacer held the program after it
};

std::vector<Frame> runFrames(FramePacer& pacer, FakeClock& clock, const Driver& driver, int frames,
                             Duration perFrame = drawing, int firstFrame = 0) {
    std::vector<Frame> run;
    for (int frame = firstFrame; frame < firstFrame + frames; ++frame) {
        clock.time = driver(frame, clock.time + perFrame);
        const Duration returned = clock.time;
        pacer.afterSwap(clock);
        run.push_back({returned, clock.time - returned});
    }
    return run;
}

Duration totalWait(const std::vector<Frame>& frames, std::size_t from = 0) {
    Duration total{};
    for (std::size_t i = from; i < frames.size(); ++i) total += frames[i].waited;
    return total;
}

// The mean time between swap returns, from frame `from` on.
Duration meanInterval(const std::vector<Frame>& frames, std::size_t from) {
    return (frames.back().returned - frames[from].returned) /
           static_cast<long long>(frames.size() - 1 - from);
}

double ratio(Duration a, Duration b) {
    return std::chrono::duration<double>(a) / std::chrono::duration<double>(b);
}

struct PacedCase {
    const char* name;
    Driver driver;
    Duration perFrame;
};

TEST(FramePacer, NeverWaitsWhileTheDriverPaces) {
    const PacedCase cases[] = {
        {.name = "a blank every period", .driver = pacedTo(period60), .perFrame = drawing},
        {.name = "blanks up to 3 ms late",
         .driver = pacedTo(period60, 5ms, 3ms),
         .perFrame = drawing},
        {.name = "three swaps through at once while its queue fills",
         .driver =
             [](int frame, Duration requested) {
                 return frame < 3 ? requested : pacedTo(period60)(frame, requested);
             },
         .perFrame = drawing},
        {.name = "frames slower than a period, so every other blank",
         .driver = pacedTo(period60),
         .perFrame = 20ms},
    };
    for (const PacedCase& paced : cases) {
        SCOPED_TRACE(paced.name);
        FramePacer pacer;
        pacer.setDisplayFrequency(60);
        FakeClock clock;
        runFrames(pacer, clock, paced.driver, 600, paced.perFrame);
        EXPECT_EQ(clock.sleeps, 0);
    }
}

TEST(FramePacer, WithoutDriverPacingFramesLandOnePeriodApartOnAverage) {
    struct Case {
        const char* name;
        unsigned long reportedHertz;
        Duration period;
        std::function<Duration(int)> lateWake;
    };
    const auto onTime = [](int) { return Duration(0); };
    const Case cases[] = {
        {.name = "60 Hz", .reportedHertz = 60, .period = period60, .lateWake = onTime},
        {.name = "0 Hz, the hardware's default",
         .reportedHertz = 0,
         .period = period60,
         .lateWake = onTime},
        {.name = "1 Hz, the hardware's default",
         .reportedHertz = 1,
         .period = period60,
         .lateWake = onTime},
        {.name = "144 Hz", .reportedHertz = 144, .period = Duration(1s) / 144, .lateWake = onTime},
        {.name = "60 Hz, sleeps waking up to 3 ms late",
         .reportedHertz = 60,
         .period = period60,
         .lateWake = [](int sleep) { return jitterOf(sleep, 3ms); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer;
        pacer.setDisplayFrequency(c.reportedHertz);
        FakeClock clock;
        clock.lateWake = c.lateWake;
        const std::vector<Frame> frames = runFrames(pacer, clock, unpaced, 1200);
        EXPECT_GT(totalWait(frames), Duration(0));
        EXPECT_NEAR(ratio(meanInterval(frames, 100), c.period), 1.0, 0.01);
    }
}

// Whatever the phase of the driver's blanks against the pacer's own timeline,
// including one where each wait ends just before a blank and so hides it.
TEST(FramePacer, WaitsStopWhenTheDriverStartsPacing) {
    for (int eighth = 0; eighth < 8; ++eighth) {
        const Duration phase = period60 * eighth / 8;
        SCOPED_TRACE(testing::Message() << "blanks from " << phase.count() << " ns");
        FramePacer pacer;
        pacer.setDisplayFrequency(60);
        FakeClock clock;
        const std::vector<Frame> before = runFrames(pacer, clock, unpaced, 300);
        ASSERT_GT(totalWait(before), Duration(0));

        const std::vector<Frame> after =
            runFrames(pacer, clock, pacedTo(period60, clock.time + phase), 600, drawing, 300);
        EXPECT_EQ(totalWait(after, 150), Duration(0));
        EXPECT_NEAR(ratio(meanInterval(after, 150), period60), 1.0, 0.001);
    }
}

TEST(FramePacer, AfterALongStallResumesTheTimelineWithoutABurst) {
    constexpr int stallAt = 300;
    const Driver stallsOnce = [](int frame, Duration requested) {
        return frame == stallAt ? requested + 500ms : requested;
    };
    FramePacer pacer;
    pacer.setDisplayFrequency(60);
    FakeClock clock;
    const std::vector<Frame> frames = runFrames(pacer, clock, stallsOnce, 600);

    int hurried = 0;  // frames following the one before within half a period
    for (int frame = stallAt + 1; frame <= stallAt + 30; ++frame) {
        if (frames[frame].returned - frames[frame - 1].returned < period60 / 2) ++hurried;
    }
    EXPECT_LE(hurried, 2);
    EXPECT_NEAR(ratio(meanInterval(frames, stallAt + 1), period60), 1.0, 0.01);
}

}  // namespace
