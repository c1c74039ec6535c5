// Paces buffer swaps to a display's vertical blanks where the driver cannot sync.
#pragma once

#include <chrono>

namespace sdlwin {

class SwapPacer {
public:
    using Clock = std::chrono::steady_clock;

    // When a swap asked for at `now` is presented: on the first blank at least
    // `interval` blanks after the previous presentation, and never before now.
    // Blanks fall every `period` from the first swap on, as a display's would.
    Clock::time_point nextPresentation(Clock::time_point now, int interval, Clock::duration period);

    // Sleeps until the next presentation at a display refresh of `refreshHz`.
    void waitForPresentation(int interval, int refreshHz);

private:
    bool started_ = false;
    Clock::time_point firstBlank_{};
    Clock::time_point lastPresented_{};
};

}  // namespace sdlwin
