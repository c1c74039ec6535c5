// SDL key events as the WM_KEY* and WM_SYSKEY* messages Windows posts.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/win32.h"
#include "sdlwin/win32/HeldKeys.h"

namespace sdlwin {

// Windows' view of which keys are down, built from the key events seen so far.
class KeyboardState {
public:
    // The message for a key event aimed at `target`; none for an unmapped key.
    std::optional<MSG> translate(const SDL_KeyboardEvent& event, HWND target);
    // One of the window system's own events, which tells of keys held from before.
    void follow(const SDL_SysWMmsg& message) { held_.follow(message); }

    bool isDown(int virtualKey) const;
    SDL_Keymod modifiers() const;  // the modifier bits SDL would give a key event now
    void clear();

private:
    bool down_[256] = {};
    HeldKeys held_;
};

}  // namespace sdlwin
