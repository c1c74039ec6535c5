// The time a model's animation has played: the wall clock's, while the run is not held.
#pragma once

#include "app/FrameClock.h"

class MotionClock {
public:
    // Seconds played at now: what the clock read last, plus the wall time since, unless held.
    // A step is at most maxStep, so that a stall of the loop (a file opened, the window
    // moved) does not throw the animation forward.
    double secondsAt(FrameClock::Duration now) {
        if (started && !held) {
            const double step = std::chrono::duration<double>(now - last).count();
            if (step > 0) seconds += step < maxStep ? step : maxStep;
        }
        started = true;
        last = now;
        return seconds;
    }
    // Space: held, the time stands; let go, it goes on from where it stood, the wall time
    // between not counted.
    void hold(bool hold) {
        if (held && !hold) started = false;
        held = hold;
    }
    // Another model or animation: from its start again.
    void restart() {
        seconds = 0.0;
        started = false;
    }

private:
    static constexpr double maxStep = 0.25;
    double seconds = 0.0;
    FrameClock::Duration last{};
    bool started = false;
    bool held = false;
};
