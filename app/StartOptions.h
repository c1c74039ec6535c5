// What the command line asks of a run; the defaults are a run with no options.
#pragma once

#include "platform/PathCapacity.h"

struct StartOptions {
    // Empty: the file in the program's data folder.
    char modelFile[pathCapacity] = {};
    char textureFile[pathCapacity] = {};
    bool windowed = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool stats = false;
};
