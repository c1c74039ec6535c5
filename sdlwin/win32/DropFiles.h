// Files dropped on a window, gathered from SDL's drop events into one WM_DROPFILES.
#pragma once

#include <SDL.h>

namespace sdlwin::drop {

// Follows one SDL drop event; the drop's WM_DROPFILES is posted once it completes.
void follow(const SDL_DropEvent& event);

// SDL takes drops for all of the program's windows or for none: it is told to
// while any live window accepts files.
void updateAcceptance();

}  // namespace sdlwin::drop
