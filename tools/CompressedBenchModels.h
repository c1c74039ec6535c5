// The benchmarks' sphere as compressed GLBs: Draco-encoded and meshopt-encoded by the
// libraries' own encoders, the same triangles as sphere-SIZE.glb. Linux builds only, where
// the tools link libdraco and libmeshoptimizer.
#pragma once

#include <string>

#include "tools/BenchModelGenerator.h"

namespace benchModels {

// Form "draco.glb": one primitive in KHR_draco_mesh_compression (edgebreaker, positions
// quantized to 14 bits, normals to 10, texture coordinates to 12, as exporters default to),
// its accessors holding no data of their own.
bool writeDracoGlbFile(const char* path, const ModelSize& size);
// Form "meshopt.glb": each buffer view in EXT_meshopt_compression (attributes as floats,
// indices as triangles), its fallback buffer holding nothing.
bool writeMeshoptGlbFile(const char* path, const ModelSize& size);

// Both forms of every size into directory; stops at the first that cannot be written, saying
// which on stderr.
bool writeCompressedModels(const std::string& directory);

}  // namespace benchModels
