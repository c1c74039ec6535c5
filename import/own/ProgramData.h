// The program's own mesh text read into the one in-memory model, as a model of one part.
#pragma once

#include "import/ImportedModel.h"

class LoadFailure;

// The mesh text, its vertices drawn in order (indices 0, 1, 2, ...), one part of the default
// material under one identity node, v counted from the picture's bottom row as the file's
// bottom-up TGA lies. A count of 0 gives a model with no vertices.
bool readMeshText(const char* path, ImportedModel& model, LoadFailure& failure);
