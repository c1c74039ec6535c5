// The process's command line as Windows keeps it, made from main's arguments.
#pragma once

namespace sdlwin::process {

// Joins the arguments into one line, quoted so that CommandLineToArgvW gives
// them back unchanged.
void setArguments(int argc, char** argv);

// Notes which of the standard streams the program was started without, and
// puts /dev/null in their place: otherwise the next file opened (the X
// connection) would take a stream's number, and a line for stderr would go to
// the display server. GetStdHandle still reports them missing.
void holdMissingStreams();

}  // namespace sdlwin::process
