// The animation's clock: wall time while not held, none of the time held counted, a stall of
// the loop counted as a short step only, and a restart from 0.
#include <gtest/gtest.h>

#include "app/MotionClock.h"

namespace {

using namespace std::chrono_literals;

TEST(MotionClock, CountsWallTimeButNotHeldTimeOrStalls) {
    MotionClock clock;
    const FrameClock::Duration start = 5s;  // any origin
    EXPECT_DOUBLE_EQ(clock.secondsAt(start), 0.0);
    EXPECT_DOUBLE_EQ(clock.secondsAt(start + 100ms), 0.1);
    EXPECT_DOUBLE_EQ(clock.secondsAt(start + 200ms), 0.2);

    // Held for three seconds, with a frame drawn meanwhile: the time stands, and the three
    // seconds are not made up when it goes on.
    clock.hold(true);
    EXPECT_DOUBLE_EQ(clock.secondsAt(start + 1200ms), 0.2);
    clock.hold(false);
    EXPECT_DOUBLE_EQ(clock.secondsAt(start + 3200ms), 0.2);
    EXPECT_DOUBLE_EQ(clock.secondsAt(start + 3300ms), 0.3);

    // A loop that stood still for ten seconds (a file read, a window dragged) steps a little.
    const double beforeStall = clock.secondsAt(start + 3300ms);
    EXPECT_LE(clock.secondsAt(start + 13300ms) - beforeStall, 0.25);

    // Another animation or model starts from 0, and counts on from the next reading.
    clock.restart();
    EXPECT_DOUBLE_EQ(clock.secondsAt(start + 20s), 0.0);
    EXPECT_DOUBLE_EQ(clock.secondsAt(start + 20s + 50ms), 0.05);
}

}  // namespace
