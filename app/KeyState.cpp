// Key flags filled by the window procedure and read by the frame loop.
#include "app/KeyState.h"

void KeyState::initialize() {
    for (bool& key : keys) key = false;
}

void KeyState::keyDown(std::size_t code) {
    if (code < keyCount) keys[code] = true;
}

void KeyState::keyUp(std::size_t code) {
    if (code < keyCount) keys[code] = false;
}

bool KeyState::isKeyDown(std::size_t code) const {
    return code < keyCount && keys[code];
}
