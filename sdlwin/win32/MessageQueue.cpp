// PeekMessageW and friends over the queue that SDL's events feed.
#include "sdlwin/win32/MessageQueue.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <optional>

#include "sdlwin/layer/LayerState.h"
#include "sdlwin/layer/Video.h"
#include "sdlwin/win32/DropFiles.h"
#include "sdlwin/win32/KeyMap.h"
#include "sdlwin/win32/MouseMessages.h"
#include "sdlwin/win32/Paint.h"
#include "sdlwin/win32/WindowSize.h"

namespace sdlwin::queue {

namespace {

// Set from another thread; taken into the queue by the program's own thread.
std::atomic<bool> threadQuitPosted{false};
std::atomic<int> threadQuitCode{0};

// Wakes a WaitMessage from another thread. The program itself uses no SDL events.
constexpr Uint32 wakeEvent = SDL_USEREVENT;
// The longest WaitMessage sleeps between looks at the thread's quit, in case a
// wake event could not be pushed.
constexpr Uint32 waitSliceMs = 250;

POINT cursorPosition() {
    POINT point{0, 0};
    if (video::isOpen()) {
        int x = 0;
        int y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        point = {x, y};
    }
    return point;
}

void postClose(HWND__* window, Uint32 timestamp) {
    if (window == nullptr) {
        return;
    }
    MSG message{};
    message.hwnd = window;
    message.message = WM_CLOSE;
    message.time = timestamp;
    message.pt = cursorPosition();
    post(message);
}

void postKey(const SDL_KeyboardEvent& event) {
    // The keyboard state follows every key, also one that reaches no window of ours.
    HWND__* target = liveWindowWithSdlId(event.windowID);
    std::optional<MSG> message = layer().keyboard.translate(event, target);
    if (message && target != nullptr) {
        message->pt = cursorPosition();
        post(*message);
    }
}

void postEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            postKey(event.key);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                postClose(liveWindowWithSdlId(event.window.windowID), event.window.timestamp);
            } else if (HWND__* window = liveWindowWithSdlId(event.window.windowID)) {
                sizing::follow(*window, event.window);
            }
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            mouse::post(event);
            break;
        case SDL_DROPBEGIN:
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
        case SDL_DROPCOMPLETE:
            drop::follow(event.drop);
            break;
        case SDL_SYSWMEVENT:
            layer().keyboard.follow(*event.syswm.msg);
            break;
        case SDL_QUIT:
            // A quit request (Ctrl+C in the terminal) closes the window a user would
            // be looking at, as if they had closed it.
            postClose(inputWindow(), event.quit.timestamp);
            break;
        default:
            break;
    }
}

void takeThreadQuit() {
    if (!threadQuitPosted.exchange(false)) return;
    MSG message{};
    message.message = WM_QUIT;
    message.wParam = static_cast<WPARAM>(threadQuitCode.load());
    message.pt = cursorPosition();
    post(message);
}

void pumpEvents() {
    takeThreadQuit();
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        return;
    }
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        postEvent(event);
    }
}

// Like Windows, the quit message comes only once nothing else is waiting.
BOOL takeQuit(MSG* msg) {
    LayerState& state = layer();
    if (!state.quitPending) {
        return FALSE;
    }
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(state.exitCode);
    msg->time = SDL_GetTicks();
    msg->pt = cursorPosition();
    state.quitPending = false;
    return TRUE;
}

// Anything PeekMessageW would return now.
bool messageWaiting() {
    const LayerState& state = layer();
    return !state.messages.empty() || state.quitPending || paint::windowToPaint() != nullptr;
}

}  // namespace

void post(const MSG& message) {
    layer().messages.push_back(message);
}

LRESULT send(HWND__& window, UINT message, WPARAM wParam, LPARAM lParam) {
    return window.proc(&window, message, wParam, lParam);
}

void postThreadQuit(int exitCode) {
    threadQuitCode.store(exitCode);
    threadQuitPosted.store(true);
    // SDL's queue takes events from any thread and wakes a thread waiting on it.
    SDL_Event wake{};
    wake.type = wakeEvent;
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) SDL_PushEvent(&wake);
}

bool quitWaiting() {
    if (threadQuitPosted.load() || layer().quitPending) return true;
    const std::deque<MSG>& messages = layer().messages;
    return std::any_of(messages.begin(), messages.end(),
                       [](const MSG& m) { return m.message == WM_QUIT; });
}

void dropMessagesFor(HWND window) {
    std::deque<MSG>& messages = layer().messages;
    messages.erase(std::remove_if(messages.begin(), messages.end(),
                                  [window](const MSG& m) { return m.hwnd == window; }),
                   messages.end());
}

}  // namespace sdlwin::queue

using namespace sdlwin;

// The one form the program uses: every window's messages, any message, each
// taken off the queue. Any other form is refused rather than half served.
BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (msg == nullptr || window != nullptr || filterMin != 0 || filterMax != 0 ||
        removeFlags != PM_REMOVE) {
        return FALSE;
    }
    queue::pumpEvents();
    std::deque<MSG>& messages = layer().messages;
    if (!messages.empty()) {
        *msg = messages.front();
        messages.pop_front();
        return TRUE;
    }
    // As Windows does, the quit, then the painting, come once nothing is posted.
    return queue::takeQuit(msg) || paint::takePaint(msg) ? TRUE : FALSE;
}

BOOL WaitMessage() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0 && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        return FALSE;
    }
    for (;;) {
        queue::pumpEvents();
        if (queue::messageWaiting()) return TRUE;
        SDL_WaitEventTimeout(nullptr, static_cast<int>(queue::waitSliceMs));
    }
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr) {
        return FALSE;
    }
    switch (msg->message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            return TRUE;
        default:
            return FALSE;
    }
}

LRESULT DispatchMessageW(const MSG* msg) {
    HWND__* window = msg != nullptr ? liveWindow(msg->hwnd) : nullptr;
    if (window == nullptr) {
        return 0;
    }
    return window->proc(window, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Alt+F4 closes the window: Windows sends WM_CLOSE from the default handling.
    constexpr LPARAM altHeld = LPARAM(1) << 29;
    HWND__* target = liveWindow(window);
    if (target != nullptr && message == WM_SYSKEYDOWN && wParam == WPARAM(vk::f4) &&
        (lParam & altHeld) != 0) {
        target->proc(target, WM_CLOSE, 0, 0);
    }
    return 0;
}

void PostQuitMessage(int exitCode) {
    LayerState& state = layer();
    state.quitPending = true;
    state.exitCode = exitCode;
}
