// Key flags: what goes down stays down until it comes up; codes no keyboard has are ignored.
#include "app/KeyState.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(KeyState, StartsAllUp) {
    KeyState keys;
    keys.keyDown(0x41);
    keys.initialize();
    for (std::size_t code = 0; code < KeyState::keyCount; ++code)
        EXPECT_FALSE(keys.isKeyDown(code));
}

TEST(KeyState, HeldKeyStaysDownUntilReleased) {
    KeyState keys;
    keys.initialize();
    keys.keyDown(0x1B);
    keys.keyDown(0x41);
    EXPECT_TRUE(keys.isKeyDown(0x1B));
    EXPECT_TRUE(keys.isKeyDown(0x1B));  // still down on a later frame
    keys.keyUp(0x1B);
    EXPECT_FALSE(keys.isKeyDown(0x1B));
    EXPECT_TRUE(keys.isKeyDown(0x41));
}

TEST(KeyState, CodesOutsideTheTableAreIgnored) {
    const std::size_t outside[] = {256, 257, 0x1001B, SIZE_MAX};
    for (std::size_t code : outside) {
        KeyState keys;
        keys.initialize();
        keys.keyDown(code);  // must not write past the table (the sanitizer build checks)
        EXPECT_FALSE(keys.isKeyDown(code)) << code;
        // A code that would alias Escape when truncated must not set it.
        EXPECT_FALSE(keys.isKeyDown(code & 0xFF)) << code;
        keys.keyUp(code);
    }
}
