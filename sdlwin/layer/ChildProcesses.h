// Children the program forks, such as SDL's message box, end with it.
#pragma once

namespace sdlwin::process {

// From here on every child the program forks is killed when the program ends,
// however it ends, a SIGKILL included.
void ownEveryChild();

}  // namespace sdlwin::process
