// Reading a model's files into the one in-memory model and uploading it: the mesh text with
// its picture, or any format the import module reads, with a picture the user named.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "import/ImportWarnings.h"
#include "scene/FileLights.h"
#include "scene/Framing.h"
#include "scene/Model.h"

class GlDevice;
class LoadFailure;
struct ImportedModel;
struct SceneFailure;
struct SceneFiles;

struct LoadedModel {
    std::unique_ptr<Model> model;
    // The sphere that holds it at every turn, for the view that first frames it.
    ModelSphere sphere;
    FramingPolicy framing = FramingPolicy::asWritten;
    // Which of the file's own lights it is shown under, and how bright.
    FileLighting lighting;
    // What the import left out of the model (a picture it could not have), for app/ to say.
    ImportWarnings warnings;
    // Every file it was read from: the model's own first, then what it named and the
    // picture put on it.
    std::vector<std::string> files;
};

// When a model is read. At the start a picture the user named goes on whatever model it is;
// a model opened later wears the picture shown only where it is the mesh text, and its own
// otherwise.
enum class ModelOpening { atStart, later };

// A model file's import begun before the scene asks for it (at the start of a run, while
// the window is made): the scene takes its result where it would have imported the file,
// so what it says of a failure, and when, stays the same.
class ImportInAdvance {
public:
    // The file the scene loads, read as importModel reads it, waiting for it where it is
    // still being read. Taken once.
    virtual bool take(ImportedModel& model, LoadFailure& failure) = 0;

protected:
    ~ImportInAdvance() = default;
};

// Reads files.model, and the picture files.texture where the model wears it (the mesh text
// always; any other model as opening says). The format is told here, once, from the format
// table. On failure failure says which file failed and why, and nothing is left on the GPU.
// A file other than the mesh text comes from inAdvance where one is given.
bool loadModel(const GlDevice& device, const SceneFiles& files, LoadedModel& loaded,
               SceneFailure& failure, ModelOpening opening = ModelOpening::atStart,
               ImportInAdvance* inAdvance = nullptr);
