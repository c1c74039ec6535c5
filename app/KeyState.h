// Which keys are down, by Windows virtual-key code, as the window procedure saw them.
#pragma once

#include <cstddef>

class KeyState {
public:
    static constexpr std::size_t keyCount = 256;

    void initialize();
    // Codes of keyCount or more come from no real keyboard; they are ignored,
    // never written out of bounds.
    void keyDown(std::size_t code);
    void keyUp(std::size_t code);
    bool isKeyDown(std::size_t code) const;

private:
    bool keys[keyCount] = {};
};
