// Reading a model file of any format this build knows into one ImportedModel.
#pragma once

#include "import/ImportedModel.h"
#include "import/ModelFormats.h"

class LoadFailure;

// Which way is up in a file, as --up names it.
enum class UpAxis { plusX, minusX, plusY, minusY, plusZ, minusZ };

// "+x", "-x", "+y", "-y", "+z", "-z"; false for anything else.
bool parseUpAxis(const char* text, UpAxis& axis);

struct ImportOptions {
    // Up as the user says it (--up). Unset: the file's own (glTF +y, FBX its own axis,
    // every other format +y).
    bool upGiven = false;
    UpAxis up = UpAxis::plusY;
};

// Reads path (any format but the mesh text) with its materials and images, every file it
// names opened inside the model's own folder, and finishes it: turned so that +y is up,
// normals made where the file has none (a 60 degree crease angle), and checked (indices in
// range, at least one triangle of non-zero area). On failure model is left empty and
// failure says why in one line.
bool importModel(const char* path, const ImportOptions& options, ImportedModel& model,
                 LoadFailure& failure);

// The box around a model's vertices as its nodes place them in world space, for framing it
// (import/ModelTree.cpp).
struct ModelBounds {
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
};
// A model that draws nothing gives the box at the origin of size 0.
ModelBounds modelBounds(const ImportedModel& model);
