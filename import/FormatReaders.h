// The readers of each format, as the format table (import/ModelFormats.cpp) names them
// and importModel calls them, each compiled where the build has its library. Each keeps
// the contract written at ModelReader (import/ModelFormats.h).
#pragma once

#include <cstddef>
#include <vector>

#include "import/ImportedModel.h"
#include "import/ModelImport.h"

class LoadFailure;
class ModelFolder;

// What a format's reader hands to the finishing steps.
struct ReadModel {
    ImportedModel model;
    // False when the file carries no normals: they are made, with a 60 degree crease.
    bool hasNormals = true;
    // Up as the file itself says it.
    UpAxis up = UpAxis::plusY;
};

// tinyobjloader: the .obj and the .mtl files it names.
bool readObj(const char* path, ReadModel& read, LoadFailure& failure);
// tinygltf: .gltf with its buffers and images, or .glb.
bool readGltf(const char* path, ReadModel& read, LoadFailure& failure);

// The same from the model file's bytes already in memory, the files it names read through
// folder (the fuzz targets read models this way). The OBJ text may be changed in place.
bool parseObj(std::vector<unsigned char>& bytes, ModelFolder& folder, ReadModel& read,
              LoadFailure& failure);
bool parseGltf(const unsigned char* bytes, std::size_t size, ModelFolder& folder, ReadModel& read,
               LoadFailure& failure);
// The program's own readers, built everywhere: STL (binary and ASCII) and PLY (ASCII and
// binary of either byte order), the latter's vertices alone read as a cloud of points.
bool readStl(const char* path, ReadModel& read, LoadFailure& failure);
bool readPly(const char* path, ReadModel& read, LoadFailure& failure);
// The same from the file's bytes, the model's allowance taken from folder.
bool parseStl(const unsigned char* bytes, std::size_t size, ModelFolder& folder, ReadModel& read,
              LoadFailure& failure);
bool parsePly(const unsigned char* bytes, std::size_t size, ModelFolder& folder, ReadModel& read,
              LoadFailure& failure);
// Reads the model file whole, within the model's allowance, and parses its bytes with parse
// (the readers of STL and PLY, which need nothing but the file itself).
using BytesParser = bool (*)(const unsigned char* bytes, std::size_t size, ModelFolder& folder,
                             ReadModel& read, LoadFailure& failure);
bool readWholeThenParse(BytesParser parse, const char* path, ReadModel& read, LoadFailure& failure);
// Assimp, in a child process with limits on its memory and time (Linux).
bool readWithAssimp(const char* path, ReadModel& read, LoadFailure& failure);
