// Vertical-blank pacing for swaps the driver does not sync.
#include "sdlwin/wgl/SwapPacer.h"

#include <algorithm>
#include <thread>

namespace sdlwin {

SwapPacer::Clock::time_point SwapPacer::nextPresentation(Clock::time_point now, int interval,
                                                         Clock::duration period) {
    if (!started_) {
        started_ = true;
        firstBlank_ = now;
        lastPresented_ = now;
        return now;
    }
    const Clock::time_point earliest = lastPresented_ + interval * period;
    // A late frame waits for the next blank on the grid, not a full period from now.
    const auto blanksSoFar = (now - firstBlank_ + period - Clock::duration(1)) / period;
    const Clock::time_point nextBlank = firstBlank_ + blanksSoFar * period;
    lastPresented_ = std::max(earliest, nextBlank);
    return lastPresented_;
}

void SwapPacer::waitForPresentation(int interval, int refreshHz) {
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / refreshHz));
    std::this_thread::sleep_until(nextPresentation(Clock::now(), interval, period));
}

}  // namespace sdlwin
