// The test probe: the layer's records as a user would see them, and its faults.
#include "platform/probe.h"

#include <SDL.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/sdl/Contexts.h"
#include "platform/sdl/Cursor.h"
#include "platform/sdl/DisplayMode.h"
#include "platform/sdl/Faults.h"
#include "platform/sdl/GlReadback.h"
#include "platform/sdl/KeyMap.h"
#include "platform/sdl/KeyMessages.h"
#include "platform/sdl/MessageQueue.h"
#include "platform/sdl/PixelFormats.h"
#include "platform/sdl/ProbeLog.h"
#include "platform/sdl/Registry.h"
#include "platform/sdl/Video.h"

namespace probe {

namespace {

using namespace sdlwin;

// Lets tests drive the layer and look at its state. Key presses and close requests are pushed as
// SDL events, so they take the same path as real input and become messages only when PeekMessageW
// next pumps. The readers report from the registry and the probe log, and the setters arrange
// faults, formats and display availability. Calling reset between tests brings this shared state
// back to a known start.
void destroyLeftoverWindows() {
    for (const auto& window : registry().windows) {
        if (window->alive) {
            SDL_DestroyWindow(window->sdl);
        }
    }
    // The SDL windows must be destroyed before this, because the records that hold their pointers
    // are freed here. Atoms and the show count start over as well.
    registry() = Registry{};
}

// Events pushed for a window that no longer exists must not reach the next test.
void discardPendingEvents() {
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

// Starts SDL's event subsystem if needed, so a test can push before any window exists. Only a
// negative result is an error: SDL returns 0 when an event filter drops the event.
void push(SDL_Event& event) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0 && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("probe: SDL events unavailable: ") + SDL_GetError());
    }
    if (SDL_PushEvent(&event) < 0) {
        throw std::runtime_error(std::string("probe: SDL_PushEvent failed: ") + SDL_GetError());
    }
}

std::uint32_t inputWindowId() {
    HWND__* window = inputWindow();
    // SDL gives no window the id 0, so an event with it finds no live window: a key then changes
    // only the keyboard state, and a close is dropped.
    return window != nullptr ? window->sdlId : 0;
}

void pushKey(int virtualKey, bool pressed) {
    const SDL_Keycode key = sdlFromVirtualKey(virtualKey);
    // Throws rather than pushing an event that could not stand for the key asked for.
    if (key == SDLK_UNKNOWN) {
        throw std::invalid_argument("probe: virtual key " + std::to_string(virtualKey) +
                                    " has no SDL key");
    }
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = inputWindowId();
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    // These are the modifiers known at this moment. A key pushed earlier but not yet pumped has
    // not been through translate, so peek between pressing Alt and pressing F4.
    event.key.keysym.mod = keyboard().modifiers();
    push(event);
}

}  // namespace

// The order matters. Contexts go before the windows they draw to, and pending events are discarded
// after the windows, since destroying a window can queue more. The log is replaced near the end,
// so records made during the teardown do not reach the next test. The message queue is per thread,
// so only the calling thread's is emptied.
void reset() {
    video::setAvailable(true);
    deleteAllContexts();
    destroyLeftoverWindows();
    discardPendingEvents();
    queue::clear();
    keyboard().clear();
    display::restoreDesktop();
    cursor::resetCounter();
    faults::clear();
    formats::offered() = formats::defaults();
    probeLog() = ProbeLog{};
    // Must follow the line above, which would overwrite it.
    probeLog().recordOnly = true;
}

const std::vector<MessageBoxRecord>& messageBoxes() {
    return probeLog().boxes;
}

DisplayMode displayMode() {
    return display::currentMode();
}

int cursorCounter() {
    return cursor::counter();
}

// A snapshot that includes destroyed windows, with alive false; later changes do not show in it.
std::vector<WindowRecord> windows() {
    std::vector<WindowRecord> records;
    for (const auto& w : registry().windows) {
        records.push_back({w.get(), w->className, w->title, w->x, w->y, w->width, w->height,
                           w->alive, w->visible, w->fullscreen, w->pixelFormat});
    }
    return records;
}

// Counted one by one, because destroyed windows stay in the list and its size would be too high.
int liveWindowCount() {
    int count = 0;
    for (const auto& window : registry().windows) {
        count += window->alive ? 1 : 0;
    }
    return count;
}

int liveClassCount() {
    return static_cast<int>(registry().classes.size());
}

int liveContextCount() {
    return static_cast<int>(registry().contexts.size());
}

HGLRC currentContext() {
    return currentBinding().context;
}

int swapCount() {
    return probeLog().swaps;
}

// Turning capture off keeps the last frame, as SwapBuffers writes it only while capture is on.
void captureFrames(bool on) {
    probeLog().captureFrames = on;
}

// The reference is into the log, so the next captured swap or a reset changes what it shows; copy
// the frame to compare two.
const Frame& lastFrame() {
    return probeLog().lastFrame;
}

std::vector<std::string> glObjectsAliveAtRelease() {
    return probeLog().glObjectsAliveAtRelease;
}

std::vector<std::string> glObjectsAlive() {
    return liveGlObjects();
}

std::vector<std::string> fetchedNames() {
    return probeLog().fetchedNames;
}

std::vector<std::vector<int>> choosePixelFormatRequests() {
    return probeLog().chooseRequests;
}

std::vector<PixelFormatRecord> offeredPixelFormats() {
    return formats::offered();
}

void failCall(const std::string& function, int nthUse) {
    faults::failOnUse(function, nthUse);
}

void missingEntryPoint(const std::string& name) {
    faults::markMissing(name);
}

// Numbers start from 1 in the new list, while a window that already has a format keeps its old
// number.
void offerPixelFormats(std::vector<PixelFormatRecord> formats) {
    formats::offered() = std::move(formats);
}

void setDisplayAvailable(bool available) {
    video::setAvailable(available);
}

void pressKey(int virtualKey) {
    pushKey(virtualKey, true);
}

void releaseKey(int virtualKey) {
    pushKey(virtualKey, false);
}

void requestClose() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = inputWindowId();
    push(event);
}

// The count is the log's running total, not a distance from now: after 3 swaps, 3 is refused and 4
// means the next one.
void afterSwaps(int count, std::function<void()> action) {
    if (count <= probeLog().swaps) {
        throw std::invalid_argument("probe::afterSwaps: swap " + std::to_string(count) +
                                    " has already happened");
    }
    probeLog().pendingSwapActions.push_back({count, std::move(action)});
}

}  // namespace probe
