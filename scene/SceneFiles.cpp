// The files a run with no options reads.
#include "scene/SceneFiles.h"

#include <cstdio>

#include "scene/SceneTexts.h"

// Fills the four path arrays, which have no initializers of their own, with the default names.
SceneFiles::SceneFiles() {
    // snprintf cuts an overlong name to fit and still terminates it.
    std::snprintf(model, sizeof model, "%s", sceneText::modelFile);
    std::snprintf(texture, sizeof texture, "%s", sceneText::textureFile);
    std::snprintf(vertexShader, sizeof vertexShader, "%s", sceneText::vertexShaderFile);
    std::snprintf(fragmentShader, sizeof fragmentShader, "%s", sceneText::fragmentShaderFile);
}
