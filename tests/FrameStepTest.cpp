// The per-frame turn: one degree a frame, continuous across the wrap at a full turn.
#include "math/Rotation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The turn between two frames, as the eye sees it: modulo a full turn.
double visibleTurn(float from, float to) {
    double turn = static_cast<double>(to) - static_cast<double>(from);
    if (turn < 0.0) turn += TWO_PI;
    return turn;
}

}  // namespace

TEST(FrameStep, TurnsOneDegreePerFrameWithoutJumpingAtTheWrap) {
    // Far past many wraps (about 5.7 minutes at 60 Hz is 20,624 frames).
    float angle = 0.0f;
    int wraps = 0;
    for (int frame = 1; frame <= 200000; ++frame) {
        const float next = advanceRotation(angle);
        if (next < angle) ++wraps;
        ASSERT_NEAR(visibleTurn(angle, next), DEG_TO_RAD, 1e-5) << "at frame " << frame;
        ASSERT_GE(next, 0.0f);
        ASSERT_LE(next, TWO_PI);
        angle = next;
    }
    EXPECT_NEAR(wraps, 200000 / 360, 1);
}

TEST(FrameStep, FirstWrapComesAfterOneFullTurn) {
    float angle = 0.0f;
    int frame = 0;
    while (true) {
        const float next = advanceRotation(angle);
        ++frame;
        if (next < angle) break;
        angle = next;
    }
    // 360 one-degree steps in single precision land just past 2 pi or just short.
    EXPECT_GE(frame, 360);
    EXPECT_LE(frame, 361);
}

TEST(FrameStep, AddsInSinglePrecision) {
    const float start = 1.0f;
    EXPECT_EQ(advanceRotation(start), start + 0.0174532925f);
}
