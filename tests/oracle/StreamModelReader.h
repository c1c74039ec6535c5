// The mesh reader as it was first written, on the standard stream library: the
// reference that the fast reader must agree with, bit for bit, on every input.
// Tests, fuzz targets and benchmarks only; the program never links it.
#pragma once

#include <string_view>

#include "import/own/ModelFile.h"

namespace oracle {

// The whole file's bytes; CR LF pairs are folded to LF first, then the count and
// the values are taken with stream extraction in the classic locale. On failure
// model is left empty.
bool streamParseModelText(std::string_view fileBytes, ModelData& model);

}  // namespace oracle
