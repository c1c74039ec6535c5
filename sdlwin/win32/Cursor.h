// Win32's cursor display counter, shown through SDL.
#pragma once

namespace sdlwin::cursor {

// Shows or hides SDL's cursor by the counter; does nothing before video is open.
void apply();

}  // namespace sdlwin::cursor
