// Mouse events to mouse messages: target window, client or screen point, MK_ flags.
#include "sdlwin/win32/MouseMessages.h"

#include <algorithm>
#include <cstdint>

#include "sdlwin/layer/Hooks.h"
#include "sdlwin/layer/LayerState.h"
#include "sdlwin/win32/KeyMap.h"
#include "sdlwin/win32/MessageQueue.h"

namespace sdlwin {

namespace {

struct Button {
    Uint8 sdlButton;
    WPARAM heldBit;
    UINT down;
    UINT up;
    UINT doubleClick;
};

constexpr Button buttons[] = {
    {SDL_BUTTON_LEFT, MK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
    {SDL_BUTTON_MIDDLE, MK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
    {SDL_BUTTON_RIGHT, MK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
};

const Button* buttonOf(Uint8 sdlButton) {
    const auto found =
        std::find_if(std::begin(buttons), std::end(buttons),
                     [sdlButton](const Button& b) { return b.sdlButton == sdlButton; });
    return found != std::end(buttons) ? found : nullptr;
}

}  // namespace

bool MouseState::follow(const SDL_MouseButtonEvent& event) {
    const Button* button = buttonOf(event.button);
    if (button == nullptr) {
        return false;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        held_ |= button->heldBit;
    } else {
        held_ &= ~button->heldBit;
    }
    return true;
}

bool MouseState::movedTo(HWND window, POINT client) {
    const bool moved =
        window != lastWindow_ || client.x != lastPoint_.x || client.y != lastPoint_.y;
    lastWindow_ = window;
    lastPoint_ = client;
    return moved;
}

}  // namespace sdlwin

namespace sdlwin::mouse {

namespace {

// Windows carries a point as two signed 16-bit words.
LPARAM packPoint(int x, int y) {
    const auto word = [](int v) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(std::clamp(v, -32768, 32767)));
    };
    return static_cast<LPARAM>(word(x) | (word(y) << 16));
}

// The buttons and the Shift and Ctrl keys held, after the event at hand.
WPARAM heldFlags() {
    const LayerState& state = layer();
    WPARAM flags = state.mouse.buttonsHeld();
    if (state.keyboard.isDown(vk::shift)) flags |= MK_SHIFT;
    if (state.keyboard.isDown(vk::control)) flags |= MK_CONTROL;
    return flags;
}

bool inClientArea(const HWND__& window, int x, int y) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.sdl, &width, &height);
    return x >= 0 && y >= 0 && x < width && y < height;
}

struct Aim {
    HWND__* window = nullptr;
    POINT client{};
    POINT screen{};
};

// The capture holder takes everything, anywhere; otherwise only the window under
// the cursor does, which is none of ours once the cursor has left it.
Aim aimAt(std::uint32_t sdlWindowId, int x, int y) {
    HWND__* over = liveWindowWithSdlId(sdlWindowId);
    Aim aim;
    if (over != nullptr) {
        const POINT origin = clientOrigin(*over);
        aim.screen = {origin.x + x, origin.y + y};
    } else {
        SDL_GetGlobalMouseState(&x, &y);
        aim.screen = {x, y};
    }
    HWND__* capture = layer().capture;
    if (capture != nullptr) {
        aim.window = capture;
    } else if (over != nullptr && over->visible && inClientArea(*over, x, y)) {
        aim.window = over;
    } else {
        return Aim{};
    }
    const POINT origin = clientOrigin(*aim.window);
    aim.client = {aim.screen.x - origin.x, aim.screen.y - origin.y};
    return aim;
}

void postTo(const Aim& aim, UINT message, WPARAM wParam, LPARAM lParam, Uint32 time) {
    MSG msg{};
    msg.hwnd = aim.window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = time;
    msg.pt = aim.screen;
    queue::post(msg);
}

void postMotion(const SDL_MouseMotionEvent& event) {
    const Aim aim = aimAt(event.windowID, event.x, event.y);
    // NOTE: X reports the pointer again as a window takes or lets go of it.
    if (aim.window == nullptr || !layer().mouse.movedTo(aim.window, aim.client)) return;
    postTo(aim, WM_MOUSEMOVE, heldFlags(), packPoint(aim.client.x, aim.client.y), event.timestamp);
}

// SDL counts the clicks in a row; Windows makes every second one a double click,
// for the windows of a class that asks for them.
UINT pressMessage(const Button& button, const HWND__& window, Uint8 clicks) {
    const bool doubleClick =
        clicks >= 2 && clicks % 2 == 0 && (window.classStyle & CS_DBLCLKS) != 0;
    return doubleClick ? button.doubleClick : button.down;
}

void postButton(const SDL_MouseButtonEvent& event) {
    // The held buttons follow every event, also one that reaches no window of ours.
    if (!layer().mouse.follow(event)) return;
    const Aim aim = aimAt(event.windowID, event.x, event.y);
    if (aim.window == nullptr) return;
    layer().mouse.movedTo(aim.window, aim.client);
    const Button& button = *buttonOf(event.button);
    const UINT message = event.type == SDL_MOUSEBUTTONDOWN
                             ? pressMessage(button, *aim.window, event.clicks)
                             : button.up;
    postTo(aim, message, heldFlags(), packPoint(aim.client.x, aim.client.y), event.timestamp);
}

// NOTE: y is already as the system's scrolling setting has it, as Windows'
// delta is, so a flipped direction is left as SDL gives it.
void postWheel(const SDL_MouseWheelEvent& event) {
    HWND__* focus = inputWindow();
    if (focus == nullptr || event.y == 0) return;
    Aim aim = aimAt(event.windowID, event.mouseX, event.mouseY);
    aim.window = focus;
    const int delta = std::clamp(event.y * WHEEL_DELTA, -32768, 32767);
    const WPARAM wParam =
        (static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16) | heldFlags();
    postTo(aim, WM_MOUSEWHEEL, wParam, packPoint(aim.screen.x, aim.screen.y), event.timestamp);
}

}  // namespace

// Whether the event comes from the display's own pointer while a harness has that left out.
bool leftOut(const SDL_Event& event) {
    if (hooks.displayPointerIgnored == nullptr || !hooks.displayPointerIgnored()) return false;
    const Uint32 which = event.type == SDL_MOUSEMOTION  ? event.motion.which
                         : event.type == SDL_MOUSEWHEEL ? event.wheel.which
                                                        : event.button.which;
    return which != injectedMouseId;
}

void post(const SDL_Event& event) {
    if (leftOut(event)) return;
    switch (event.type) {
        case SDL_MOUSEMOTION:
            postMotion(event.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            postButton(event.button);
            break;
        case SDL_MOUSEWHEEL:
            postWheel(event.wheel);
            break;
        default:
            break;
    }
}

POINT clientOrigin(const HWND__& window) {
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window.sdl, &x, &y);
    return {x, y};
}

void releaseCapture(bool tell) {
    HWND__* holder = layer().capture;
    if (holder == nullptr) return;
    layer().capture = nullptr;
    SDL_CaptureMouse(SDL_FALSE);
    if (tell) {
        queue::send(*holder, WM_CAPTURECHANGED, 0, 0);
    }
}

}  // namespace sdlwin::mouse
