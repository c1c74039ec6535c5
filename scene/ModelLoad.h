// Reading a model's files into the one in-memory model and uploading it: the mesh text with
// its picture, or any format the import module reads, with a picture the user named.
#pragma once

#include <memory>

#include "import/ImportWarnings.h"
#include "scene/Framing.h"
#include "scene/Model.h"

class GlDevice;
struct SceneFailure;
struct SceneFiles;

struct LoadedModel {
    std::unique_ptr<Model> model;
    // The sphere that holds it at every turn, for the view that first frames it.
    ModelSphere sphere;
    FramingPolicy framing = FramingPolicy::asWritten;
    // What the import left out of the model (a picture it could not have), for app/ to say.
    ImportWarnings warnings;
};

// When a model is read. At the start a picture the user named goes on whatever model it is;
// a model opened later wears the picture shown only where it is the mesh text, and its own
// otherwise.
enum class ModelOpening { atStart, later };

// Reads files.model, and the picture files.texture where the model wears it (the mesh text
// always; any other model as opening says). The format is told here, once, from the format
// table. On failure failure says which file failed and why, and nothing is left on the GPU.
bool loadModel(const GlDevice& device, const SceneFiles& files, LoadedModel& loaded,
               SceneFailure& failure, ModelOpening opening = ModelOpening::atStart);
