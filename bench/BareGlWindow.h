// What the bench's floor programs share: a window of a class of their own, the GL entry points
// through a throw-away context, the 4.0 context on the window with the program's pixel format,
// and a shader compiled from its source; each says what failed on stderr under the tool's name.
#pragma once

#include "gl/GlEntryPoints.h"
#include "platform/win32.h"

namespace bareGl {

// Prints "tool: what" on stderr; false, for returning at once.
bool fail(const char* tool, const char* what);

// Registers the window class, then fetches the entry points into gl through a hidden window
// of that class.
bool prepare(const wchar_t* className, const char* tool, GlEntryPoints& gl);
HWND createWindow(const wchar_t* className, int width, int height);
// The program's pixel format and a 4.0 context, current on dc, swapping with the display,
// depth tested.
bool createContext(HDC dc, const char* tool, const GlEntryPoints& gl);
bool compileShader(GLuint shader, const char* source, const char* tool, const GlEntryPoints& gl);

}  // namespace bareGl
