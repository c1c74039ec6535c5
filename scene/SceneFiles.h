// The files the scene reads: the program's own data, or the ones a user named.
#pragma once

struct SceneFiles {
    const char* model;
    const char* texture;
    const char* vertexShader;
    const char* fragmentShader;
};

// Set once before the scene starts; the data folder beside the working one
// until then.
extern SceneFiles sceneFiles;
