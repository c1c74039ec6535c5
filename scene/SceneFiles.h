// The files the scene reads: the program's own data, or the ones a user named.
#pragma once

#include "platform/PathCapacity.h"

struct SceneFiles {
    // The program's own data beside the working folder; the start of a run
    // puts the files it found in place (app/DataFolder.h).
    SceneFiles();

    char model[pathCapacity];
    char texture[pathCapacity];
    char vertexShader[pathCapacity];
    char fragmentShader[pathCapacity];
};
