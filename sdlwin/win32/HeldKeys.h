// Keys the X server holds down from before a window of ours had the keyboard.
#pragma once

#include <SDL.h>

#include <bitset>

namespace sdlwin {

// X repeats a held key into the window that gains the keyboard, and SDL, which saw no press
// of it, reports its first repeat as a press. Windows knows the key was down all along and
// marks each of its messages so. The server says which keys are down as the keyboard comes
// (KeymapNotify), in the stream of its own events that SDL passes on, each ahead of the
// key events SDL makes of it.
class HeldKeys {
public:
    // Follows one of the window system's own events.
    void follow(const SDL_SysWMmsg& message);
    // Whether the key event SDL made of the last of those events is a key held since before
    // the keyboard came, not a press; asked once for that key event.
    bool takeLastEventHeld();

private:
    // By X key code.
    std::bitset<256> held_;
    bool lastEventHeld_ = false;
};

}  // namespace sdlwin
