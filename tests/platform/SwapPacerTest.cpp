// When paced swaps are presented: on the display's blank grid, interval blanks apart.
#include "sdlwin/wgl/SwapPacer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using sdlwin::SwapPacer;
using std::chrono::milliseconds;

TEST(SwapPacer, PresentsOnTheFirstDueBlankAfterTheRequest) {
    struct Step {
        int requestedAtMs;
        int interval;
        int presentedAtMs;
    };
    // Blanks every 10 ms from the first swap.
    const Step steps[] = {
        {0, 1, 0},      // the first swap goes at once
        {3, 1, 10},     // early: waits for the next blank
        {11, 1, 20},    // one blank after the last, though the blank at 10 is past
        {47, 1, 50},    // late: the next blank on the grid, not 10 ms from now
        {50, 2, 70},    // interval 2: two blanks after the last
        {100, 2, 100},  // a request exactly on a due blank
    };
    SwapPacer pacer;
    const SwapPacer::Clock::time_point origin{};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "requested at " << step.requestedAtMs << " ms");
        const auto presented = pacer.nextPresentation(origin + milliseconds(step.requestedAtMs),
                                                      step.interval, milliseconds(10));
        EXPECT_EQ(presented - origin, milliseconds(step.presentedAtMs));
    }
}

}  // namespace
