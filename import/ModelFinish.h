// The steps every imported model goes through after its format's reader: turned upright,
// given normals where it has none, and checked before anything draws it.
#pragma once

#include "import/FormatReaders.h"
#include "import/ModelImport.h"

class LoadFailure;

// Finishes read into model: +y up (options.up when given, else the file's own), normals made
// where the file had none, then checked. On failure model is left empty.
bool finishModel(ReadModel& read, const ImportOptions& options, ImportedModel& model,
                 LoadFailure& failure);

// Turns the model so that the axis up names (in the file's own right-handed terms) points
// along +y: a rotation, so faces keep their turn.
void turnUpright(ImportedModel& model, UpAxis up);

// Gives every vertex the normal of the faces around its position that meet its own face at
// less than creaseDegrees, splitting vertices where faces meet at a crease.
void makeNormals(ImportedModel& model, double creaseDegrees);

// Indices in range and whole triangles, parts within the indices, pictures that exist,
// finite positions, counts within importLimits, and at least one triangle of non-zero area.
bool checkModel(const ImportedModel& model, LoadFailure& failure);
