// The files the scene reads: the program's own data, or the ones a user named.
#pragma once

#include "import/ModelImport.h"
#include "platform/PathCapacity.h"

struct SceneFiles {
    // The program's own data beside the working folder; the start of a run
    // puts the files it found in place (app/DataFolder.h).
    SceneFiles();

    char model[pathCapacity];
    char texture[pathCapacity];
    char vertexShader[pathCapacity];
    char fragmentShader[pathCapacity];

    // The user's own files (named on the command line, or a texture found beside a named
    // model): a box about one of them adds the reason it failed.
    bool modelNamed = false;
    bool textureNamed = false;
    // How a model file other than the mesh text is read.
    ImportOptions importOptions;
};
