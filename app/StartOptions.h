// What the command line asks of a run; the defaults are a run with no options.
#pragma once

#include "gl/DisplayColour.h"
#include "import/ModelImport.h"
#include "platform/PathCapacity.h"
#include "scene/OrbitView.h"

// Which of a model's animations plays from the start.
struct AnimationChoice {
    enum class Kind { first, one, all, none };
    Kind kind = Kind::first;
    int index = 0;  // with one: from 0, in the file's order
};

struct StartOptions {
    // The command line named anything at all: a run without is the program as written.
    bool anyGiven = false;
    // Empty: the file in the program's data folder.
    char modelFile[pathCapacity] = {};
    char textureFile[pathCapacity] = {};
    // Up in the model's file, when --up gave it.
    bool upGiven = false;
    UpAxis up = UpAxis::plusY;
    bool windowed = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool stats = false;
    // The clear colour, when --bg-color gave it; otherwise the scene's own for the model.
    bool backgroundGiven = false;
    DisplayColour background;
    // The model turns by itself unless --no-turn; its animation plays either way.
    bool turn = true;
    AnimationChoice animation;
    // --camera=N: the first view is the file's camera N (from 0); -1 for the framed view.
    int camera = -1;
    // --output=FILE: the first frame written to FILE as a PNG ("-": stdout), no window shown.
    char outputFile[pathCapacity] = {};
    int outputWidth = 1280;
    int outputHeight = 720;
    // --no-background: the picture's background is left transparent.
    bool transparentBackground = false;
    // The viewer's own marks from the start (--grid, --axes, --edges), each also a key.
    bool grid = false;
    bool axes = false;
    bool edges = false;
    // --point-size=N: a point's width in pixels; 0 for the few that fit the window.
    float pointSize = 0.0f;
    // --camera-azimuth, --camera-elevation, --camera-zoom: the first view.
    FirstView firstView;
    // --watch: the model is read again whenever a file it was read from changes.
    bool watch = false;
};
