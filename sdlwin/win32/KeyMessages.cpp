// Key events to key messages: virtual key, system-key rule, and lParam bits.
#include "sdlwin/win32/KeyMessages.h"

#include <cstdint>

#include "sdlwin/win32/KeyMap.h"

namespace sdlwin {

namespace {

// Bits 0-15 repeat count, 29 Alt held, 30 previous key state, 31 key released.
LPARAM keyParameter(bool released, bool wasDown, bool altContext) {
    std::uint32_t bits = 1;
    if (altContext) {
        bits |= 1u << 29;
    }
    if (wasDown || released) {
        bits |= 1u << 30;
    }
    if (released) {
        bits |= 1u << 31;
    }
    return static_cast<LPARAM>(bits);
}

UINT messageFor(bool released, bool systemKey) {
    if (systemKey) {
        return released ? WM_SYSKEYUP : WM_SYSKEYDOWN;
    }
    return released ? WM_KEYUP : WM_KEYDOWN;
}

}  // namespace

std::optional<MSG> KeyboardState::translate(const SDL_KeyboardEvent& event, HWND target) {
    const int virtualKey = virtualKeyFromSdl(event.keysym.sym);
    if (virtualKey == 0) {
        return std::nullopt;
    }
    const bool released = event.type == SDL_KEYUP;
    // A repeat SDL reports, or a key the server held from before the window had the keyboard,
    // is of a key already down, though no press of it was seen here, as Windows' own key state
    // has it.
    const bool heldBefore = !released && held_.takeLastEventHeld();
    const bool wasDown = down_[virtualKey] || (!released && event.repeat != 0) || heldBefore;
    down_[virtualKey] = !released;

    // Windows makes a system key of F10, Alt itself, and anything pressed with
    // Alt, except with Ctrl too (Ctrl+Alt is AltGr on many layouts).
    const bool altHeld = virtualKey == vk::menu || down_[vk::menu];
    const bool systemKey = virtualKey == vk::f10 || (altHeld && !down_[vk::control]);

    MSG message{};
    message.hwnd = target;
    message.message = messageFor(released, systemKey);
    message.wParam = static_cast<WPARAM>(virtualKey);
    message.lParam = keyParameter(released, wasDown, systemKey && altHeld);
    message.time = event.timestamp;
    return message;
}

bool KeyboardState::isDown(int virtualKey) const {
    return virtualKey >= 0 && virtualKey < 256 && down_[virtualKey];
}

SDL_Keymod KeyboardState::modifiers() const {
    int mod = KMOD_NONE;
    if (down_[vk::shift]) {
        mod |= KMOD_LSHIFT;
    }
    if (down_[vk::control]) {
        mod |= KMOD_LCTRL;
    }
    if (down_[vk::menu]) {
        mod |= KMOD_LALT;
    }
    return static_cast<SDL_Keymod>(mod);
}

void KeyboardState::clear() {
    for (bool& key : down_) {
        key = false;
    }
    held_ = HeldKeys{};
}

}  // namespace sdlwin
