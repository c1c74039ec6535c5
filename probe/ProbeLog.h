// What the probe has recorded since its last reset.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "probe/Probe.h"

namespace probe {

struct SwapAction {
    int atSwap;
    std::function<void()> action;
};

struct ProbeLog {
    bool recordOnly = false;  // on from the first probe::reset: boxes are noted, not shown
    bool displayMissing = false;
    std::vector<MessageBoxRecord> boxes;
    std::vector<std::string> fetchedNames;
    std::vector<std::vector<int>> chooseRequests;
    int swaps = 0;
    std::vector<SwapAction> pendingSwapActions;
    bool captureFrames = false;
    Frame lastFrame;
    std::vector<std::string> glObjectsAliveAtRelease;
    // Where the probe's mouse is, and SDL's mask of the buttons it holds.
    int mouseX = 0;
    int mouseY = 0;
    Uint32 mouseButtons = 0;
};

ProbeLog& probeLog();

// Counts a finished swap and runs the actions due at that count.
void countSwap();

}  // namespace probe
