// A key the X server holds down from before a window had the keyboard: its messages say it was
// down.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "tests/platform/LayerSession.h"

// Last: Xlib's macros (None, Bool, KeyPress...) would reach the headers above.
#include <SDL_syswm.h>

namespace {

using namespace layer_test;
using HeldKeys = LayerSession;

// X key codes, as the server numbers its keys (from 8 up).
constexpr unsigned escapeCode = 9;
constexpr unsigned spaceCode = 65;
constexpr unsigned lastCode = 255;

// One of the X server's events, as SDL passes it on ahead of the key events it makes of it.
void pushServerEvent(const XEvent& xevent) {
    SDL_SysWMmsg message{};
    SDL_VERSION(&message.version);
    message.subsystem = SDL_SYSWM_X11;
    message.msg.x11.event = xevent;
    SDL_Event event{};
    event.type = SDL_SYSWMEVENT;
    event.syswm.msg = &message;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void pushKeymap(std::initializer_list<unsigned> down) {
    XEvent event{};
    event.type = KeymapNotify;
    for (unsigned code : down) {
        event.xkeymap.key_vector[code / 8] =
            static_cast<char>(event.xkeymap.key_vector[code / 8] | (1 << (code % 8)));
    }
    pushServerEvent(event);
}

void pushServerKey(int type, unsigned code) {
    XEvent event{};
    event.type = type;
    event.xkey.keycode = code;
    pushServerEvent(event);
}

enum class Step { keymap, serverPress, serverRelease, serverMotion, press, release };

struct Row {
    const char* what;
    Step step;
    unsigned code = 0;         // the server's steps: the key; keymap: 0 for none down
    int virtualKey = 0;        // the key events SDL makes
    std::uint32_t lParam = 0;  // of the key message that follows
};

TEST_F(HeldKeys, AKeyDownAsTheKeyboardCameIsDownBeforeEachOfItsMessagesUntilLetGo) {
    HWND window = createTestWindow();
    ShowWindow(window, SW_SHOW);
    takeMessages();
    const Row rows[] = {
        {"held from before: SDL's first repeat comes as a press", Step::keymap, escapeCode},
        {"", Step::serverPress, escapeCode},
        {"its first message", Step::press, 0, VK_ESCAPE, 0x40000001},
        {"let go", Step::serverRelease, escapeCode},
        {"", Step::release, 0, VK_ESCAPE, 0xC0000001},
        {"pressed again", Step::serverPress, escapeCode},
        {"a press", Step::press, 0, VK_ESCAPE, 0x00000001},
        {"", Step::serverRelease, escapeCode},
        {"", Step::release, 0, VK_ESCAPE, 0xC0000001},
        {"a key that was not down", Step::serverPress, spaceCode},
        {"a press", Step::press, 0, VK_SPACE, 0x00000001},
        {"", Step::serverRelease, spaceCode},
        {"", Step::release, 0, VK_SPACE, 0xC0000001},
        {"the last code the server has", Step::keymap, lastCode},
        {"", Step::serverPress, lastCode},
        {"held", Step::press, 0, VK_F12, 0x40000001},
        {"a key event with no server event of its own", Step::press, 0, VK_RETURN, 0x00000001},
        {"another server event between", Step::serverPress, lastCode},
        {"", Step::serverMotion},
        {"a key event not made of it", Step::press, 0, VK_F11, 0x00000001},
        {"the keyboard again, nothing down", Step::keymap, 0},
        {"", Step::serverPress, lastCode},
        {"a press", Step::press, 0, 'Q', 0x00000001},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        switch (row.step) {
            case Step::keymap:
                row.code == 0 ? pushKeymap({}) : pushKeymap({row.code});
                continue;
            case Step::serverPress:
                pushServerKey(KeyPress, row.code);
                continue;
            case Step::serverRelease:
                pushServerKey(KeyRelease, row.code);
                continue;
            case Step::serverMotion: {
                XEvent motion{};
                motion.type = MotionNotify;
                pushServerEvent(motion);
                continue;
            }
            case Step::press:
                probe::pressKey(row.virtualKey);
                break;
            case Step::release:
                probe::releaseKey(row.virtualKey);
                break;
        }
        const std::vector<MSG> messages = takeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].wParam, static_cast<WPARAM>(row.virtualKey));
        EXPECT_EQ(messages[0].lParam, static_cast<LPARAM>(row.lParam));
    }
}

}  // namespace
