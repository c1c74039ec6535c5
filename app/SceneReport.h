// Telling the user what the scene could not do: the reason line on stderr, then the boxes
// of a start that failed, or the words a caption or a box repeats for a file opened later.
#pragma once

#include "platform/LoadFailure.h"
#include "platform/win32.h"

class ImportWarnings;
struct SceneFailure;

// The line, what follows it, the shader's own box and the renderer's box, in that order.
// A box about a file the user named adds the reason as a second line. Once the run was
// asked to end only the line is written.
void showStartFailure(HWND window, const SceneFailure& failure);

// The line for a file opened while running (a drop), and in why what the caption or box
// says of path: the reason, naming the file that failed where it is not path itself.
void reportOpenFailure(const char* path, const SceneFailure& failure, LoadFailure& why);

// What a model shown left out, a line each as "torvex: PATH: WARNING", and one for the count
// of those past the lines kept.
void reportLoadWarnings(const char* path, const ImportWarnings& warnings);
