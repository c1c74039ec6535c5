// SDL keycodes to Windows virtual-key codes and back.
#pragma once

#include <SDL_keycode.h>

namespace sdlwin {

// The virtual keys the layer itself needs to recognise.
namespace vk {
constexpr int shift = 0x10;
constexpr int control = 0x11;
constexpr int menu = 0x12;  // Alt
constexpr int f4 = 0x73;
constexpr int f10 = 0x79;
}  // namespace vk

// 0 for a key Windows programs are not told about here.
int virtualKeyFromSdl(SDL_Keycode key);

// SDLK_UNKNOWN for an unmapped virtual key; the left-hand key where a virtual
// key stands for both sides.
SDL_Keycode sdlFromVirtualKey(int virtualKey);

}  // namespace sdlwin
