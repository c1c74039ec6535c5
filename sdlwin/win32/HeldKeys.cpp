// The X server's key state as the keyboard comes, from its events SDL passes on.
#include "sdlwin/win32/HeldKeys.h"

#include <SDL_syswm.h>

namespace sdlwin {

void HeldKeys::follow(const SDL_SysWMmsg& message) {
    lastEventHeld_ = false;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (message.subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message.msg.x11.event;
    switch (event.type) {
        case KeymapNotify:
            // Key codes start at 8; Xlib leaves the byte of codes 0 to 7 unset.
            for (std::size_t code = 8; code < held_.size(); ++code) {
                const auto bits = static_cast<unsigned char>(event.xkeymap.key_vector[code / 8]);
                held_[code] = (bits >> (code % 8) & 1u) != 0;
            }
            break;
        case KeyPress:
            lastEventHeld_ = event.xkey.keycode < held_.size() && held_[event.xkey.keycode];
            break;
        // SDL asks the server for repeats without releases between them (detectable
        // auto-repeat), so a release is the key let go.
        case KeyRelease:
            if (event.xkey.keycode < held_.size()) held_[event.xkey.keycode] = false;
            break;
        default:
            break;
    }
#else
    (void)message;
#endif
}

bool HeldKeys::takeLastEventHeld() {
    const bool held = lastEventHeld_;
    lastEventHeld_ = false;
    return held;
}

}  // namespace sdlwin
