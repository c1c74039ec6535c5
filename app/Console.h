// Text for the user where a console program would print it.
#pragma once

#include <string>

#include "platform/win32.h"

// Whether the process has that standard stream (STD_OUTPUT_HANDLE or
// STD_ERROR_HANDLE): a Windows program started from Explorer has neither.
bool hasStream(DWORD stream);

// Writes the text to the standard stream named (STD_OUTPUT_HANDLE or
// STD_ERROR_HANDLE). A Windows program started from Explorer has neither, so
// there the same text goes in a message box. False when the stream would not
// take it all (a full disk, a closed pipe), with the runtime's errno in writeError.
bool tell(DWORD stream, const char* text, int* writeError = nullptr);

// A line on stderr for whoever started the program from a terminal, "\n" added; nothing where
// there is no stderr (a Windows program started from Explorer), since a box for every such
// line would stop the run.
void noteLine(const std::string& line);
