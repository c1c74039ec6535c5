// The standard streams the program was started with.
#pragma once

namespace sdlwin::process {

// Notes which of the standard streams the program was started without, and
// puts /dev/null in their place: otherwise the next file opened (the X
// connection) would take a stream's number, and a line for stderr would go to
// the display server. GetStdHandle still reports them missing.
void holdMissingStreams();

}  // namespace sdlwin::process
