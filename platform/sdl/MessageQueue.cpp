// PeekMessageW and friends over a per-thread queue that SDL's events feed.
#include "platform/sdl/MessageQueue.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/sdl/KeyMap.h"
#include "platform/sdl/KeyMessages.h"
#include "platform/sdl/Registry.h"
#include "platform/sdl/Video.h"

namespace sdlwin::queue {

namespace {

// Runs a Win32 message loop on a queue that each thread has for itself. PeekMessageW drains SDL's
// events into the calling thread's queue as MSG records, then hands out the oldest one that passes
// the window and range filters. DispatchMessageW passes a message to its window's procedure, and
// DefWindowProcW turns Alt+F4 into a WM_CLOSE. A quit is not queued: it waits as a flag and an
// exit code until no queued message matches.
struct ThreadQueue {
    std::deque<MSG> messages;
    bool quitPending = false;
    int exitCode = 0;
};

ThreadQueue& threadQueue() {
    thread_local ThreadQueue queue;
    return queue;
}

// The filter PeekMessageW's hwnd argument of -1 names: messages for no window.
const HWND threadMessagesOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

// In desktop coordinates, not relative to a window; (0, 0) while video is closed.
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
    // The event's window may be gone by now, or there may be no input window; the close is then
    // dropped.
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
    std::optional<MSG> message = keyboard().translate(event, target);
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
            }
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

// SDL_PeepEvents does not gather input by itself, so SDL_PumpEvents must run first. Events that
// postEvent has no case for are taken out and lost. The messages land in the queue of the thread
// that pumps, whichever window they are for.
void pumpEvents() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        return;
    }
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        postEvent(event);
    }
}

bool windowMatches(HWND filter, HWND target) {
    if (filter == nullptr) {
        return true;
    }
    if (filter == threadMessagesOnly) {
        return target == nullptr;
    }
    return filter == target;
}

// Both limits are inclusive: 256 and 264 accept 256 through 264. Only two zeros mean no filter.
bool rangeMatches(UINT filterMin, UINT filterMax, UINT message) {
    if (filterMin == 0 && filterMax == 0) {
        return true;
    }
    return message >= filterMin && message <= filterMax;
}

}  // namespace

void post(const MSG& message) {
    threadQueue().messages.push_back(message);
}

// The kept messages stay in their order.
void dropMessagesFor(HWND window) {
    std::deque<MSG>& messages = threadQueue().messages;
    messages.erase(std::remove_if(messages.begin(), messages.end(),
                                  [window](const MSG& m) { return m.hwnd == window; }),
                   messages.end());
}

void clear() {
    threadQueue() = ThreadQueue{};
}

namespace {

// A quit belongs to the thread, so a filter for one particular window does not see it. Without
// PM_REMOVE the flag stays set and a later peek reports the same quit again.
BOOL takeQuit(MSG* msg, HWND filter, UINT removeFlags) {
    ThreadQueue& queue = threadQueue();
    if (!queue.quitPending || (filter != nullptr && filter != threadMessagesOnly)) {
        return FALSE;
    }
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(queue.exitCode);
    msg->time = SDL_GetTicks();
    msg->pt = cursorPosition();
    if ((removeFlags & PM_REMOVE) != 0) {
        queue.quitPending = false;
    }
    return TRUE;
}

}  // namespace

}  // namespace sdlwin::queue

using namespace sdlwin;

BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (msg == nullptr) {
        return FALSE;
    }
    // The -1 filter is no registered window, so it has to be let through before liveWindow would
    // turn it away.
    if (window != nullptr && window != queue::threadMessagesOnly && liveWindow(window) == nullptr) {
        return FALSE;
    }
    // Pumping must come before the search: it appends to the deque, which would invalidate the
    // iterator found.
    queue::pumpEvents();
    std::deque<MSG>& messages = queue::threadQueue().messages;
    const auto found = std::find_if(messages.begin(), messages.end(), [&](const MSG& m) {
        return queue::windowMatches(window, m.hwnd) &&
               queue::rangeMatches(filterMin, filterMax, m.message);
    });
    if (found == messages.end()) {
        // Like Windows, the quit message comes only once nothing else is waiting,
        // whatever the message range asked for.
        return queue::takeQuit(msg, window, removeFlags);
    }
    *msg = *found;
    // The message has been copied out by now; erasing first would leave the iterator dangling.
    if ((removeFlags & PM_REMOVE) != 0) {
        messages.erase(found);
    }
    return TRUE;
}

// Only reports whether this is a key message; nothing is added to the queue.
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
    // The window is looked up again because it may have been destroyed since the message was
    // peeked. Thread messages such as WM_QUIT have no window and end here too.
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
    // Calls the procedure directly instead of posting, so WM_CLOSE has been handled by the time
    // this returns.
    if (target != nullptr && message == WM_SYSKEYDOWN && wParam == WPARAM(vk::f4) &&
        (lParam & altHeld) != 0) {
        target->proc(target, WM_CLOSE, 0, 0);
    }
    return 0;
}

// A second call before the quit is taken replaces the exit code; still only one WM_QUIT comes out.
void PostQuitMessage(int exitCode) {
    queue::ThreadQueue& queue = queue::threadQueue();
    queue.quitPending = true;
    queue.exitCode = exitCode;
}
