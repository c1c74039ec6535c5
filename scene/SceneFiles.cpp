// Where the scene's files are read from, as the program starts.
#include "scene/SceneFiles.h"

#include "scene/SceneTexts.h"

SceneFiles sceneFiles = {
    .model = sceneText::modelFile,
    .texture = sceneText::textureFile,
    .vertexShader = sceneText::vertexShaderFile,
    .fragmentShader = sceneText::fragmentShaderFile,
};
