// The import's first way of making normals, one thread and hash maps, kept as the reference
// for the output its faster way must give bit for bit.
#pragma once

#include "import/ModelFinish.h"

namespace oracle {

// makeNormals as it was: always true, since it does not look at the end of the run.
bool makeNormalsThroughMaps(ImportedModel& model, double creaseDegrees, NormalsMade which);

}  // namespace oracle
