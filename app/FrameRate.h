// The frames per second the on-screen line shows: frames counted over each second or so.
#pragma once

#include "app/FrameClock.h"

class FrameRate {
public:
    // A frame presented at now; true when a new figure is ready, once a period has passed
    // since the first frame counted or the last figure.
    bool countFrame(FrameClock::Duration now) {
        if (!counting) {
            counting = true;
            periodStart = now;
            frames = 0;
            return false;
        }
        ++frames;
        const FrameClock::Duration elapsed = now - periodStart;
        if (elapsed < period) return false;
        figure = static_cast<double>(frames) * 1e9 / static_cast<double>(elapsed.count());
        periodStart = now;
        frames = 0;
        known = true;
        return true;
    }
    // Counting starts afresh at the next frame (the loop was idle, or the line hidden).
    void restart() { counting = false; }
    bool isKnown() const { return known; }
    double perSecond() const { return figure; }

    static constexpr FrameClock::Duration period = std::chrono::seconds(1);

private:
    bool counting = false;
    bool known = false;
    FrameClock::Duration periodStart{};
    int frames = 0;
    double figure = 0.0;
};
