// Win32's cursor display counter, shown through SDL.
#pragma once

namespace sdlwin::cursor {

int counter();
void resetCounter();

// One ShowCursor call: +1 to show, -1 to hide; returns the new count.
int step(bool show);

// Shows or hides SDL's cursor by the counter; does nothing before video is open.
void apply();

}  // namespace sdlwin::cursor
