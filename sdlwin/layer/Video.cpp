// Lazy SDL video start-up, the shared GL visual, and display queries.
#include "sdlwin/layer/Video.h"

#include <cstdio>
#include <cstdlib>

#include "sdlwin/layer/EndSignals.h"
#include "sdlwin/layer/Hooks.h"
#include "sdlwin/layer/LayerState.h"
#include "sdlwin/win32/Cursor.h"
#include "sdlwin/win32/DropFiles.h"

namespace sdlwin::video {

namespace {

constexpr int fallbackRefreshHz = 60;

// SDL's drivers that draw where nobody can see.
constexpr const char* headlessDrivers[] = {"offscreen", "dummy", "evdev"};

// HACK: with no display SDL falls back to its offscreen driver and succeeds,
// and the program would run unseen; that counts as no display, unless the
// user asked for that driver by name.
bool openedADisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver == nullptr || (requested != nullptr && SDL_strcasecmp(requested, driver) == 0)) {
        return true;
    }
    for (const char* headless : headlessDrivers) {
        if (SDL_strcasecmp(driver, headless) == 0) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_SetError("no display could be opened (SDL found only its %s driver)", headless);
            return false;
        }
    }
    return true;
}

// A run that shows nothing has no use for a console's own display, and where neither X nor
// Wayland is named SDL's drivers only complain while they look for one.
bool unseenWithoutDisplay() {
    const char* x = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    return layer().process.unseenRun && (x == nullptr || *x == '\0') &&
           (wayland == nullptr || *wayland == '\0');
}

bool displayMissing() {
    return hooks.displayMissing != nullptr && hooks.displayMissing();
}

}  // namespace

void setHints() {
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Without a session bus, SDL's video start has D-Bus fork a launcher for one (its input
    // methods and screen saver ask for a bus). A fork while the program's other threads run (a
    // model being read) can leave the child stuck on a lock one of them held, and the window's
    // start waiting on that child for good; and a bus of our own would serve nothing. A bus the
    // session has is used as ever.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

bool open() {
    if (displayMissing() || layer().process.videoOpenFailed) {
        return false;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return true;
    }
    setHints();
    if (unseenWithoutDisplay() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !openedADisplay()) {
        // NOTE: tried once per process: a display does not appear later, and
        // every retry would print the drivers' own complaints again.
        layer().process.videoOpenFailed = true;
        // A run that shows nothing goes on without a display, and says so only where that fails.
        if (!layer().process.unseenRun) reportFailure("SDL_InitSubSystem(SDL_INIT_VIDEO)");
        return false;
    }
    process::noteWindowThread();
    // The window system's own events tell which keys were held before a window had the keyboard.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    cursor::apply();
    // Files are taken only once a window says it accepts them.
    drop::updateAcceptance();
    return true;
}

bool isOpen() {
    return !displayMissing() && SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void requestVisual() {
    struct Attribute {
        SDL_GLattr attribute;
        int value;
    };
    const Attribute visual[] = {
        {SDL_GL_RED_SIZE, 8},     {SDL_GL_GREEN_SIZE, 8},
        {SDL_GL_BLUE_SIZE, 8},    {SDL_GL_ALPHA_SIZE, layer().process.alphaVisualAvailable ? 8 : 0},
        {SDL_GL_DEPTH_SIZE, 24},  {SDL_GL_STENCIL_SIZE, 8},
        {SDL_GL_DOUBLEBUFFER, 1},
    };
    for (const Attribute& entry : visual) {
        SDL_GL_SetAttribute(entry.attribute, entry.value);
    }
}

SDL_Window* createGlWindow(const std::string& title, int x, int y, int width, int height,
                           Uint32 flags) {
    requestVisual();
    SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (window == nullptr && layer().process.alphaVisualAvailable) {
        layer().process.alphaVisualAvailable = false;
        requestVisual();
        window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    }
    if (window == nullptr) {
        reportFailure("SDL_CreateWindow");
    }
    return window;
}

bool desktopSize(int& width, int& height) {
    SDL_DisplayMode mode;
    if (!open() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return false;
    }
    width = mode.w;
    height = mode.h;
    return true;
}

int refreshRate(SDL_Window* window) {
    return displayRefreshRate(SDL_GetWindowDisplayIndex(window));
}

int displayRefreshRate(int display) {
    SDL_DisplayMode mode;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
        return fallbackRefreshHz;
    }
    return mode.refresh_rate;
}

void reportFailure(const char* call) {
    std::fprintf(stderr, "SDL: %s failed: %s\n", call, SDL_GetError());
    std::fflush(stderr);
}

}  // namespace sdlwin::video
