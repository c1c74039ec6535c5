// WaitMessage: returns for a message waiting or arriving, from this thread or
// another, and not for an event that makes no message.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "sdlwin/layer/Handles.h"
#include "tests/platform/LayerSession.h"

namespace {

using namespace layer_test;
using WaitMessageTest = LayerSession;

constexpr WPARAM watchdogCode = 99;

// Posts a quit to the waiting thread if nothing else ended the wait in ten
// seconds, so that a wait that never returns fails instead of hanging.
class Watchdog {
public:
    explicit Watchdog(DWORD thread)
        : thread_([this, thread] {
              std::unique_lock lock(mutex_);
              if (!cancel_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) {
                  fired_ = true;
                  PostThreadMessageW(thread, WM_QUIT, watchdogCode, 0);
              }
          }) {}
    ~Watchdog() { stop(); }

    // True when it had to end the wait.
    bool stop() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        cancel_.notify_all();
        if (thread_.joinable()) thread_.join();
        return fired_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cancel_;
    bool done_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

// What the other thread does while this one waits: after a tenth of a second, so
// that the wait has begun.
void meanwhile(std::thread& other, std::function<void()> action) {
    other = std::thread([action = std::move(action)] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        action();
    });
}

SDL_Event keyDownFor(HWND window) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.windowID = window->sdlId;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDLK_SPACE;
    event.key.keysym.scancode = SDL_SCANCODE_SPACE;
    return event;
}

SDL_Event motionOutside(HWND window) {
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window->sdlId;
    event.motion.x = -50;
    event.motion.y = -50;
    return event;
}

TEST_F(WaitMessageTest, ReturnsForAMessageWaitingOrArrivingFromAnyThread) {
    HWND window = createTestWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(showPainted(window));
    const DWORD self = GetCurrentThreadId();
    std::atomic<bool> quitPosted{false};
    struct Case {
        const char* name;
        std::function<void(std::thread&)> start;
        UINT message;  // what the wait returned for
        WPARAM wParam;
    };
    const Case cases[] = {
        {"a key already queued", [](std::thread&) { probe::pressKey(VK_SPACE); }, WM_KEYDOWN,
         VK_SPACE},
        {"a quit already posted", [](std::thread&) { PostQuitMessage(4); }, WM_QUIT, 4},
        {"an event pushed from another thread",
         [window](std::thread& other) {
             meanwhile(other, [event = keyDownFor(window)]() mutable { SDL_PushEvent(&event); });
         },
         WM_KEYDOWN, VK_SPACE},
        {"a quit posted from another thread",
         [self](std::thread& other) {
             meanwhile(other, [self] { PostThreadMessageW(self, WM_QUIT, 7, 0); });
         },
         WM_QUIT, 7},
        // A motion off the window, uncaptured, makes no message: the wait goes on
        // until the quit that follows.
        {"an event that makes no message, then a quit",
         [window, self, &quitPosted](std::thread& other) {
             meanwhile(other, [event = motionOutside(window), self, &quitPosted]() mutable {
                 SDL_PushEvent(&event);
                 std::this_thread::sleep_for(std::chrono::milliseconds(200));
                 quitPosted = true;
                 PostThreadMessageW(self, WM_QUIT, 8, 0);
             });
         },
         WM_QUIT, 8},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ASSERT_TRUE(takeMessages().empty());
        Watchdog watchdog(self);
        std::thread other;
        tc.start(other);
        EXPECT_TRUE(WaitMessage());
        if (other.joinable()) other.join();
        EXPECT_FALSE(watchdog.stop()) << "the wait did not return by itself";
        MSG msg = {};
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, tc.message);
        EXPECT_EQ(msg.wParam, tc.wParam);
        probe::releaseKey(VK_SPACE);
        takeMessages();
    }
    EXPECT_TRUE(quitPosted);
}

}  // namespace
