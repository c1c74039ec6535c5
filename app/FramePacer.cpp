// When to wait after a swap, and for how long.
#include "app/FramePacer.h"

namespace {

using Duration = FramePacer::Duration;
using std::chrono::milliseconds;

// A frame, from the moment the program regains control after one swap until
// the next swap returns, counts as early when it takes under three quarters
// of a period: a driver that paces blocks for the rest of the period, with
// room for its jitter, in the swap or in the next frame's first GL call.
constexpr int earlyNumerator = 3;
constexpr int earlyDenominator = 4;

// A driver filling its queue at start lets a few swaps through at once, so
// only a longer run of early frames means it does not pace.
constexpr int engageAfterEarlyFrames = 10;

// A driver that starts pacing blocks frame after frame; a few slow frames in a
// row are a busy machine, not pacing. Waiting longer to decide costs nothing:
// no wait follows a blocked frame.
constexpr int disengageAfterBlockedFrames = 8;

// NOTE: once engaged, a driver that paces can hide behind our own waits: if
// each wait ends just before its blank, every frame still looks early. So a
// blocked frame is never followed by a wait, which lets a driver that paces
// block again, and now and then a frame goes without its wait to find out.
// A driver that does not pace shows one frame early for it.
constexpr int checkEveryFrames = 60;

// Coarse sleeps make a frame late now and then; the timeline lets the next
// frames catch up. More than a period behind is a stall instead: the
// timeline restarts from now, so no burst of frames tries to make it up.
constexpr int resyncAfterPeriodsBehind = 1;

}  // namespace

void FramePacer::setDisplayFrequency(unsigned long hertz) {
    if (hertz <= 1) hertz = defaultHertz;
    period = Duration(std::chrono::seconds(1)) / hertz;
}

void FramePacer::afterSwap(FrameClock& clock) {
    const Duration now = clock.now();
    if (started) {
        const bool early = (now - frameStart) * earlyDenominator < period * earlyNumerator;
        if (engaged) {
            pace(clock, now, early);
        } else {
            watch(now, early);
        }
    }
    started = true;
    frameStart = clock.now();
}

void FramePacer::watch(Duration now, bool early) {
    earlyStreak = early ? earlyStreak + 1 : 0;
    if (earlyStreak < engageAfterEarlyFrames) return;
    engaged = true;
    deadline = now;
    blockedStreak = 0;
    framesSinceCheck = 0;
}

void FramePacer::pace(FrameClock& clock, Duration now, bool early) {
    blockedStreak = early ? 0 : blockedStreak + 1;
    if (blockedStreak >= disengageAfterBlockedFrames) {
        engaged = false;
        earlyStreak = 0;
        return;
    }

    deadline += period;
    if (now - deadline > resyncAfterPeriodsBehind * period) deadline = now;

    const bool checkDue = ++framesSinceCheck >= checkEveryFrames;
    if (checkDue) framesSinceCheck = 0;
    if (checkDue || blockedStreak > 0) return;

    // Whole milliseconds, rounded down: a sleep may overshoot by a timer tick,
    // and the timeline makes up the fraction on later frames.
    const auto wait = std::chrono::floor<milliseconds>(deadline - now);
    if (wait > milliseconds(0)) clock.sleep(wait);
}
