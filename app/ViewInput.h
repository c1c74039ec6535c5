// The mouse as the view's controls: a left drag turns the view, a right or middle drag
// slides it, the wheel zooms and a double click goes back to the first view. Pure: the
// window procedure hands it the messages and applies what comes back.
#pragma once

#include "platform/win32.h"

struct ViewCommand {
    enum class Kind {
        none,
        orbit,  // dx, dy: the cursor's motion in pixels
        pan,    // dx, dy: the cursor's motion in pixels
        zoom,   // dx: the wheel's delta, WHEEL_DELTA a notch, forward positive
        reset,
    };
    Kind kind = Kind::none;
    int dx = 0;
    int dy = 0;
};

class ViewInput {
public:
    // What this mouse message asks of the view; none for every other message.
    ViewCommand onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The drag ends without its button's release (the capture went to another window).
    void cancelDrag() { drag = Drag::none; }
    // Whether a button that drags is held: the window holds the capture meanwhile, so the
    // release comes back to it wherever the cursor is.
    bool isDragging() const { return drag != Drag::none; }

private:
    enum class Drag { none, orbit, pan };

    ViewCommand press(Drag kind, LPARAM lParam);
    ViewCommand move(WPARAM buttons, LPARAM lParam);
    ViewCommand release(WPARAM buttons);

    Drag drag = Drag::none;
    int lastX = 0;
    int lastY = 0;
};
