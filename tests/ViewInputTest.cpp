// The mouse as the view's controls: sequences of messages as the window system sends them,
// against what the view is asked to do and whether the drag (and so the capture) lasts.
#include "app/ViewInput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Kind = ViewCommand::Kind;

// For the wheel, play builds wParam itself from x and ignores the wParam given here.
struct Message {
    UINT message;
    WPARAM wParam;
    int x;  // client coordinates, or for the wheel its delta
    int y;
};

// Packs x into the low word and y into the high word, as mouse messages do. The masks keep a
// negative x from spilling into y: point(-2, 7) is 0x0007FFFE.
LPARAM point(int x, int y) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(x & 0xFFFF));
}

// What the sequence asked of the view, one "kind dx dy" a command, and whether a drag is
// still under way at its end.
struct Outcome {
    std::vector<std::string> commands;
    bool dragging;
};

// Feeds one sequence to a fresh ViewInput, so no drag carries over between cases.
Outcome play(const std::vector<Message>& messages) {
    ViewInput input;
    Outcome outcome{{}, false};
    for (const Message& m : messages) {
        // The wheel delta travels in the high word as a signed 16-bit number: -240 becomes 0xFF10
        // and then 0xFF100000. Going through uint16_t first stops the sign from filling the bits
        // above.
        const WPARAM wParam = m.message == WM_MOUSEWHEEL
                                  ? static_cast<WPARAM>(static_cast<std::uint16_t>(m.x)) << 16
                                  : m.wParam;
        // Wheel messages carry a pointer position too; a fixed one will do, since the expected
        // zoom commands hold only the delta.
        const LPARAM lParam = m.message == WM_MOUSEWHEEL ? point(400, 300) : point(m.x, m.y);
        const ViewCommand c = input.onMessage(m.message, wParam, lParam);
        // Messages that ask nothing leave no entry, so a case expecting an empty list proves that
        // no command came at all.
        if (c.kind == Kind::none) continue;
        // Indexed by the enum's value, so the order must match ViewCommand::Kind.
        const char* names[] = {"none", "orbit", "pan", "zoom", "reset"};
        outcome.commands.push_back(std::string(names[static_cast<int>(c.kind)]) + " " +
                                   std::to_string(c.dx) + " " + std::to_string(c.dy));
    }
    outcome.dragging = input.isDragging();
    return outcome;
}

struct Case {
    const char* name;
    std::vector<Message> messages;
    std::vector<std::string> commands;
    bool dragging;
};

}  // namespace

TEST(ViewInput, MessageSequences) {
    // Motion is measured from the previous point, not from the press: 100,100 to 110,95 gives 10
    // -5, and going on to 130,95 gives 20 0. The button that started a drag decides its kind until
    // it is released. A move whose wParam no longer shows that button ends the drag without a
    // command, so the jump to 40 is not turned into an orbit.
    const Case cases[] = {
        {"left drag turns by the motion since the last point",
         {{WM_LBUTTONDOWN, MK_LBUTTON, 100, 100},
          {WM_MOUSEMOVE, MK_LBUTTON, 110, 95},
          {WM_MOUSEMOVE, MK_LBUTTON, 130, 95},
          {WM_LBUTTONUP, 0, 130, 95}},
         {"orbit 10 -5", "orbit 20 0"},
         false},
        {"a move without a press asks nothing",
         {{WM_MOUSEMOVE, 0, 10, 10}, {WM_MOUSEMOVE, 0, 50, 60}},
         {},
         false},
        {"right and middle drags slide the view",
         {{WM_RBUTTONDOWN, MK_RBUTTON, 10, 10},
          {WM_MOUSEMOVE, MK_RBUTTON, 13, 14},
          {WM_RBUTTONUP, 0, 13, 14},
          {WM_MBUTTONDOWN, MK_MBUTTON, 0, 0},
          {WM_MOUSEMOVE, MK_MBUTTON, -2, 7}},
         {"pan 3 4", "pan -2 7"},
         true},
        {"the capture brings motion left of and above the window, negative",
         {{WM_LBUTTONDOWN, MK_LBUTTON, 5, 5}, {WM_MOUSEMOVE, MK_LBUTTON, -20, -30}},
         {"orbit -25 -35"},
         true},
        {"a motion to the same point asks nothing",
         {{WM_LBUTTONDOWN, MK_LBUTTON, 5, 5}, {WM_MOUSEMOVE, MK_LBUTTON, 5, 5}},
         {},
         true},
        {"the right button pressed during a left drag only joins it",
         {{WM_LBUTTONDOWN, MK_LBUTTON, 0, 0},
          {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 0, 0},
          {WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, 4, 0},
          {WM_RBUTTONUP, MK_LBUTTON, 4, 0},
          {WM_MOUSEMOVE, MK_LBUTTON, 6, 0},
          {WM_LBUTTONUP, 0, 6, 0}},
         {"orbit 4 0", "orbit 2 0"},
         false},
        {"a release the window never saw ends the drag at the next motion",
         {{WM_LBUTTONDOWN, MK_LBUTTON, 0, 0}, {WM_MOUSEMOVE, 0, 40, 0}, {WM_MOUSEMOVE, 0, 80, 0}},
         {},
         false},
        {"wheel notches forward and back, as the signed high word",
         {{WM_MOUSEWHEEL, 0, 120, 0}, {WM_MOUSEWHEEL, 0, -240, 0}, {WM_MOUSEWHEEL, 0, 30, 0}},
         {"zoom 120 0", "zoom -240 0", "zoom 30 0"},
         false},
        {"a double click resets and starts no drag",
         {{WM_LBUTTONDOWN, MK_LBUTTON, 50, 50},
          {WM_LBUTTONUP, 0, 50, 50},
          {WM_LBUTTONDBLCLK, MK_LBUTTON, 50, 50},
          {WM_MOUSEMOVE, MK_LBUTTON, 90, 50},
          {WM_LBUTTONUP, 0, 90, 50}},
         {"reset 0 0"},
         false},
    };
    for (const Case& c : cases) {
        const Outcome outcome = play(c.messages);
        // Both checks let the loop go on after a failure, and the case name tells which sequence
        // it was.
        EXPECT_EQ(outcome.commands, c.commands) << c.name;
        EXPECT_EQ(outcome.dragging, c.dragging) << c.name;
    }
}

TEST(ViewInput, ALostCaptureEndsTheDrag) {
    ViewInput input;
    input.onMessage(WM_LBUTTONDOWN, MK_LBUTTON, point(0, 0));
    input.cancelDrag();
    EXPECT_FALSE(input.isDragging());
    // The button is still reported as held, yet the move asks nothing: a drag starts with a press,
    // not with a button found down during a move.
    EXPECT_EQ(input.onMessage(WM_MOUSEMOVE, MK_LBUTTON, point(30, 0)).kind, Kind::none);
}
