// Finding the program's data, and the files the scene reads from it or from the command line.
#pragma once

#include "app/StartOptions.h"
#include "scene/SceneFiles.h"

// The files this run reads: those named on the command line, the others from
// the data folder. The data folder is ../Torvex/
// beside the working folder when that exists; otherwise the first of
// <exe dir>/../Torvex/ and <exe dir>/../share/torvex/ that exists; otherwise
// ../Torvex/ still, so a missing folder fails as it always has.
SceneFiles locateSceneFiles(const StartOptions& options);
