// The one table between SDL keycodes and Windows virtual-key codes.
#include "sdlwin/win32/KeyMap.h"

namespace sdlwin {

namespace {

// A run of keys whose SDL keycodes and virtual keys both count up by one.
struct KeyRun {
    SDL_Keycode firstKey;
    int firstVirtualKey;
    int length;
};

// Left-hand modifiers come before right-hand ones, so the reverse lookup finds them.
constexpr KeyRun keyTable[] = {
    {SDLK_a, 0x41, 26},
    {SDLK_0, 0x30, 10},
    {SDLK_ESCAPE, 0x1B, 1},
    {SDLK_RETURN, 0x0D, 1},
    {SDLK_SPACE, 0x20, 1},
    {SDLK_TAB, 0x09, 1},
    {SDLK_BACKSPACE, 0x08, 1},
    {SDLK_DELETE, 0x2E, 1},
    {SDLK_INSERT, 0x2D, 1},
    {SDLK_HOME, 0x24, 1},
    {SDLK_END, 0x23, 1},
    {SDLK_PAGEUP, 0x21, 1},
    {SDLK_PAGEDOWN, 0x22, 1},
    {SDLK_LEFT, 0x25, 1},
    {SDLK_UP, 0x26, 1},
    {SDLK_RIGHT, 0x27, 1},
    {SDLK_DOWN, 0x28, 1},
    {SDLK_F1, 0x70, 12},
    {SDLK_LSHIFT, vk::shift, 1},
    {SDLK_RSHIFT, vk::shift, 1},
    {SDLK_LCTRL, vk::control, 1},
    {SDLK_RCTRL, vk::control, 1},
    {SDLK_LALT, vk::menu, 1},
    {SDLK_RALT, vk::menu, 1},
    // SDL numbers the keypad 1..9 then 0.
    {SDLK_KP_1, 0x61, 9},
    {SDLK_KP_0, 0x60, 1},
};

}  // namespace

int virtualKeyFromSdl(SDL_Keycode key) {
    for (const KeyRun& run : keyTable) {
        if (key >= run.firstKey && key < run.firstKey + run.length) {
            return run.firstVirtualKey + (key - run.firstKey);
        }
    }
    return 0;
}

SDL_Keycode sdlFromVirtualKey(int virtualKey) {
    for (const KeyRun& run : keyTable) {
        if (virtualKey >= run.firstVirtualKey && virtualKey < run.firstVirtualKey + run.length) {
            return run.firstKey + (virtualKey - run.firstVirtualKey);
        }
    }
    return SDLK_UNKNOWN;
}

}  // namespace sdlwin
