// The process's command line as Windows keeps it, made from main's arguments.
#pragma once

namespace sdlwin::process {

// Joins the arguments into one line, quoted so that CommandLineToArgvW gives
// them back unchanged.
void setArguments(int argc, char** argv);

}  // namespace sdlwin::process
