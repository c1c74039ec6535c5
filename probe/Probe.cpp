// The test probe: the layer's records as a user would see them, and its faults,
// reached through the layer's hook table.
#include "probe/Probe.h"

#include <SDL.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "probe/Faults.h"
#include "probe/GlReadback.h"
#include "probe/ProbeLog.h"
#include "sdlwin/layer/Hooks.h"
#include "sdlwin/layer/LayerState.h"
#include "sdlwin/win32/KeyMap.h"

namespace probe {

namespace {

using sdlwin::layer;

// The probe's side of each hook.
constexpr sdlwin::LayerHooks probeHooks{
    .callFails = faults::failsNow,
    .entryPointMissing = faults::entryPointMissing,
    .displayMissing = [] { return probeLog().displayMissing; },
    .entryPointAsked = [](const char* name) { probeLog().fetchedNames.emplace_back(name); },
    .pixelFormatAsked =
        [](const int* attributes) {
            std::vector<int> flat;
            // The list is pairs of name and value, ended by a 0 in a name's place: {8, 1, 9, 0, 0}
            // is kept as 8, 1, 9, 0. A 0 as a value does not end it, since only pair[0] is tested,
            // and a null list is recorded as an empty request.
            for (const int* pair = attributes; pair != nullptr && pair[0] != 0; pair += 2) {
                flat.insert(flat.end(), {pair[0], pair[1]});
            }
            probeLog().chooseRequests.push_back(std::move(flat));
        },
    .boxTaken =
        [](HWND owner, std::wstring_view text, std::wstring_view caption) {
            // The views are copied into strings the record owns, so it outlives the caller's
            // buffers.
            probeLog().boxes.push_back({owner, std::wstring(text), std::wstring(caption)});
            return probeLog().recordOnly;
        },
    .framePresenting =
        [](SDL_Window* window) {
            // With capturing off nothing is read back, and the frame kept last stays as it was.
            if (probeLog().captureFrames) probeLog().lastFrame = readBackBuffer(window);
        },
    .framePresented = countSwap,
    // What the context still holds as the program lets go of it.
    .contextLetGo = [] { probeLog().glObjectsAliveAtRelease = liveGlObjects(); },
    // From a test's first reset, the mouse is the probe's alone.
    .displayPointerIgnored = [] { return probeLog().recordOnly; },
};

// Linking the probe arms it: a benchmark's copy of the program is watched from
// its first call, and shows its boxes until a test's first reset.
[[maybe_unused]] const bool armed = [] {
    // probeHooks is constexpr, so it is ready whatever order the static initialisers run in.
    sdlwin::hooks = probeHooks;
    return true;
}();

// Queues one event, starting SDL's event subsystem first where nothing has yet. SDL copies the
// event, so callers may build it on their stack. Only a negative result throws: 0 means an event
// filter dropped it, which passes silently.
void push(SDL_Event& event) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0 && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("probe: SDL events unavailable: ") + SDL_GetError());
    }
    if (SDL_PushEvent(&event) < 0) {
        throw std::runtime_error(std::string("probe: SDL_PushEvent failed: ") + SDL_GetError());
    }
}

// 0 is no window's id in SDL, so input sent while no window has the input is still queued but
// names no window; inputWindowOrThrow is for the calls that need a real one.
std::uint32_t inputWindowId() {
    HWND__* window = sdlwin::inputWindow();
    return window != nullptr ? window->sdlId : 0;
}

// Both ways of pressing a key and its release end here. heldBefore forces the repeat flag on a
// press the layer's keyboard has no record of; a release never carries the flag.
void pushKey(int virtualKey, bool pressed, bool heldBefore = false) {
    const SDL_Keycode key = sdlwin::sdlFromVirtualKey(virtualKey);
    if (key == SDLK_UNKNOWN) {
        throw std::invalid_argument("probe: virtual key " + std::to_string(virtualKey) +
                                    " has no SDL key");
    }
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = inputWindowId();
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    // Held down again: the key repeats, as X reports it.
    event.key.repeat = pressed && (heldBefore || layer().keyboard.isDown(virtualKey)) ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    // The modifiers are the layer's own keyboard state; the probe keeps no mask of held keys as it
    // does for mouse buttons.
    event.key.keysym.mod = layer().keyboard.modifiers();
    push(event);
}

HWND__& inputWindowOrThrow(const char* action) {
    HWND__* window = sdlwin::inputWindow();
    if (window == nullptr) {
        throw std::logic_error(std::string("probe::") + action + ": no window has the input");
    }
    return *window;
}

void pushButton(int button, int clicks, bool pressed) {
    // Checked before the log changes, so a refused call leaves the held buttons as they were. 255
    // is the most that SDL's one-byte click count holds.
    if (button < SDL_BUTTON_LEFT || button > SDL_BUTTON_RIGHT || clicks < 1 || clicks > 255) {
        throw std::invalid_argument("probe: button " + std::to_string(button) + " with " +
                                    std::to_string(clicks) + " clicks");
    }
    ProbeLog& log = probeLog();
    // The mask has one bit per button: left 1, middle 2, right 4. With left and right held it is
    // 5, and releasing left leaves 4. moveMouse reports it as the state of the motion.
    if (pressed) {
        log.mouseButtons |= SDL_BUTTON(button);
    } else {
        log.mouseButtons &= ~SDL_BUTTON(button);
    }
    SDL_Event event{};
    event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = inputWindowId();
    event.button.button = static_cast<Uint8>(button);
    event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = static_cast<Uint8>(clicks);
    event.button.which = sdlwin::injectedMouseId;
    event.button.x = log.mouseX;
    event.button.y = log.mouseY;
    push(event);
}

// The caller passes the window it found before acting on it, so the event names that one even if
// the action moved the input elsewhere.
void pushWindowEvent(HWND__& window, SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(what);
    event.window.windowID = window.sdlId;
    push(event);
}

}  // namespace

void reset() {
    // The layer's own calls run untouched while it clears itself.
    sdlwin::hooks = sdlwin::LayerHooks{};
    sdlwin::resetLayer();
    faults::clear();
    // Drops the pending swap actions too and puts the swap count and mouse position back to 0.
    // recordOnly has to be set after this, since a fresh log has it false, and before the hooks
    // return.
    probeLog() = ProbeLog{};
    probeLog().recordOnly = true;
    sdlwin::hooks = probeHooks;
}

const std::vector<MessageBoxRecord>& messageBoxes() {
    // The log is one static object, so the reference outlives a reset, but its contents are then
    // emptied; copy what must be compared later.
    return probeLog().boxes;
}

DisplayMode displayMode() {
    return sdlwin::display::currentMode();
}

int cursorCounter() {
    return layer().cursorCounter;
}

std::vector<WindowRecord> windows() {
    std::vector<WindowRecord> records;
    for (const auto& w : layer().windows) {
        records.push_back({.handle = w.get(),
                           .className = w->className,
                           .title = w->title,
                           .x = w->x,
                           .y = w->y,
                           .width = w->width,
                           .height = w->height,
                           .alive = w->alive,
                           .visible = w->visible,
                           .fullscreen = w->fullscreen,
                           .pixelFormat = w->pixelFormat});
    }
    return records;
}

int liveWindowCount() {
    int count = 0;
    for (const auto& window : layer().windows) {
        // Windows that are no longer alive can still be listed, so the list's size would count too
        // many.
        count += window->alive ? 1 : 0;
    }
    return count;
}

int liveClassCount() {
    return static_cast<int>(layer().classes.size());
}

int liveContextCount() {
    return static_cast<int>(layer().contexts.size());
}

HGLRC currentContext() {
    return layer().current.context;
}

int swapCount() {
    return probeLog().swaps;
}

void captureFrames(bool on) {
    probeLog().captureFrames = on;
}

const Frame& lastFrame() {
    // Refers to the log's own frame, which the next captured swap overwrites: comparing two frames
    // takes a copy of the first. It is 0 by 0 until one is captured.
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
    return layer().pixelFormats;
}

void failCall(const std::string& function, int nthUse) {
    faults::failOnUse(function, nthUse);
}

void missingEntryPoint(const std::string& name) {
    faults::markMissing(name);
}

void atCall(const std::string& function, int nthUse, std::function<void()> action) {
    faults::actOnUse(function, nthUse, std::move(action));
}

void offerPixelFormats(std::vector<PixelFormatRecord> formats) {
    layer().pixelFormats = std::move(formats);
}

void setDisplayAvailable(bool available) {
    // Stored inverted, so that the fresh log of a reset means a display is there.
    probeLog().displayMissing = !available;
}

void setCommandLine(const std::wstring& line) {
    layer().process.commandLine = line;
}

void pressKey(int virtualKey) {
    pushKey(virtualKey, true);
}

void releaseKey(int virtualKey) {
    pushKey(virtualKey, false);
}

void repeatHeldKey(int virtualKey) {
    pushKey(virtualKey, true, true);
}

void requestClose() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    // With no window to close this does not throw; the event goes out with window id 0.
    event.window.windowID = inputWindowId();
    push(event);
}

void moveMouse(int x, int y) {
    ProbeLog& log = probeLog();
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = inputWindowId();
    event.motion.which = sdlwin::injectedMouseId;
    event.motion.state = log.mouseButtons;
    event.motion.x = x;
    event.motion.y = y;
    // The relative motion needs the old position, so the log is updated only afterwards: from (10,
    // 20) to (15, 18) gives 5 and -2.
    event.motion.xrel = x - log.mouseX;
    event.motion.yrel = y - log.mouseY;
    log.mouseX = x;
    log.mouseY = y;
    push(event);
}

void pressButton(int button, int clicks) {
    pushButton(button, clicks, true);
}

void releaseButton(int button, int clicks) {
    pushButton(button, clicks, false);
}

void turnWheel(int notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = inputWindowId();
    event.wheel.which = sdlwin::injectedMouseId;
    event.wheel.y = notches;
    // SDL carries the turn both as whole notches and as a float; both are set so that a reader of
    // either sees the same turn.
    event.wheel.preciseY = static_cast<float>(notches);
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    event.wheel.mouseX = probeLog().mouseX;
    event.wheel.mouseY = probeLog().mouseY;
    push(event);
}

void dropFiles(const std::vector<std::string>& utf8Paths) {
    // Asked once, so that the whole drop names one window even if the input moves meanwhile. An
    // empty list still sends the begin and the complete.
    const std::uint32_t window = inputWindowId();
    SDL_Event event{};
    event.type = SDL_DROPBEGIN;
    event.drop.windowID = window;
    push(event);
    for (const std::string& path : utf8Paths) {
        event = SDL_Event{};
        event.type = SDL_DROPFILE;
        event.drop.windowID = window;
        // Whoever takes the event frees the name, as with SDL's own drops.
        event.drop.file = SDL_strdup(path.c_str());
        push(event);
    }
    // Cleared again because the last file's name now belongs to whoever takes that event; left in,
    // the same pointer would travel in two events and could be freed twice.
    event = SDL_Event{};
    event.type = SDL_DROPCOMPLETE;
    event.drop.windowID = window;
    push(event);
}

void resizeWindow(int width, int height) {
    // Unlike the three calls below, this posts no window event of its own.
    SDL_SetWindowSize(inputWindowOrThrow("resizeWindow").sdl, width, height);
}

void minimizeWindow() {
    HWND__& window = inputWindowOrThrow("minimizeWindow");
    SDL_MinimizeWindow(window.sdl);
    // Where a window manager does answer, the event can arrive twice, SDL's and this one.
    pushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
}

void restoreWindow() {
    HWND__& window = inputWindowOrThrow("restoreWindow");
    SDL_RestoreWindow(window.sdl);
    pushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
}

void maximizeWindow() {
    HWND__& window = inputWindowOrThrow("maximizeWindow");
    SDL_MaximizeWindow(window.sdl);
    pushWindowEvent(window, SDL_WINDOWEVENT_MAXIMIZED);
}

void afterSwaps(int count, std::function<void()> action) {
    // count is the total since the reset, not a number of swaps from now: after 3 swaps, 5 runs
    // two swaps later. countSwap looks for an exact match, so a count already reached would never
    // run and is refused. An action running at swap 5 can ask for 6 at the earliest, as the count
    // is raised before actions run.
    if (count <= probeLog().swaps) {
        throw std::invalid_argument("probe::afterSwaps: swap " + std::to_string(count) +
                                    " has already happened");
    }
    probeLog().pendingSwapActions.push_back({count, std::move(action)});
}

}  // namespace probe
