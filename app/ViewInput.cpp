// Mouse messages into view commands.
#include "app/ViewInput.h"

namespace {

// Client coordinates are signed 16-bit values: left of or above the window they are
// negative, which a capture brings in.
int xOf(LPARAM lParam) {
    return static_cast<short>(LOWORD(static_cast<ULONG_PTR>(lParam)));
}
int yOf(LPARAM lParam) {
    return static_cast<short>(HIWORD(static_cast<ULONG_PTR>(lParam)));
}

}  // namespace

ViewCommand ViewInput::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
            return press(Drag::orbit, lParam);
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // A left drag under way goes on; the other button only joins it.
            if (drag == Drag::orbit) return {};
            return press(Drag::pan, lParam);
        case WM_LBUTTONDBLCLK:
            // The second press of a double click: back to the first view, and no drag.
            drag = Drag::none;
            return {ViewCommand::Kind::reset};
        case WM_MOUSEMOVE:
            return move(wParam, lParam);
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            return release(wParam);
        case WM_MOUSEWHEEL:
            return {ViewCommand::Kind::zoom, GET_WHEEL_DELTA_WPARAM(wParam), 0};
        default:
            return {};
    }
}

ViewCommand ViewInput::press(Drag kind, LPARAM lParam) {
    drag = kind;
    lastX = xOf(lParam);
    lastY = yOf(lParam);
    return {};
}

ViewCommand ViewInput::move(WPARAM buttons, LPARAM lParam) {
    if (drag == Drag::none) return {};
    // A release this window never saw (it went elsewhere before the capture) ends the drag
    // on the first motion without the button.
    const WPARAM held = drag == Drag::orbit ? MK_LBUTTON : (MK_RBUTTON | MK_MBUTTON);
    if ((buttons & held) == 0) {
        drag = Drag::none;
        return {};
    }
    const int x = xOf(lParam);
    const int y = yOf(lParam);
    const ViewCommand command = {
        drag == Drag::orbit ? ViewCommand::Kind::orbit : ViewCommand::Kind::pan, x - lastX,
        y - lastY};
    lastX = x;
    lastY = y;
    if (command.dx == 0 && command.dy == 0) return {};
    return command;
}

ViewCommand ViewInput::release(WPARAM buttons) {
    // wParam holds the buttons still down after this release.
    if (drag == Drag::orbit && (buttons & MK_LBUTTON) == 0) drag = Drag::none;
    if (drag == Drag::pan && (buttons & (MK_RBUTTON | MK_MBUTTON)) == 0) drag = Drag::none;
    return {};
}
