// The formats a model file may be in, one row each in one table: the names that say it,
// who reads it, whether this build has that reader, and how a refusal names it.
#pragma once

#include <string>

class LoadFailure;
struct ReadModel;

enum class ModelFormat {
    meshText,  // .txt, or no extension: the program's own mesh text, read by import/own/ModelFile
    obj,       // .obj, with its .mtl
    gltf,      // .gltf, with its buffers and images
    glb,       // .glb
    stl,       // .stl, binary or ASCII, read by the program itself on every platform
    ply,       // .ply, likewise
    assimp,    // any other extension Assimp knows (Linux builds with Assimp)
    unknown,
};

// A format's reader in the import module. Every reader keeps one contract:
// - It opens the model file and every file the model names through ModelFolder: regular
//   files only, inside the model's own folder, each read bounded by its size and all of
//   them within the model's allowance (import/ImportLimits.h); a count is checked against
//   the bytes that must hold it before anything is allocated for it.
// - It turns the file's own conventions into the program's (import/ImportedModel.h) and
//   says in ReadModel whether the file has normals and which way is up; orienting, making
//   normals and the checks of the finished model are left to the finish (ModelFinish).
// - On failure it returns false with one line in failure saying why, and where in the
//   file when it can; the caller says it. A reader prints nothing and shows nothing itself.
// - A texture that cannot be had (missing, outside the folder, bytes that are no picture, a
//   data: URI that does not decode) leaves the model as if the texture were not named: its
//   parts drawn without the picture, one line naming it added to the model's warnings
//   (ImportedModel::warnings), which the caller says. A picture too large for what the model
//   may hold refuses the model in the OBJ and glTF readers; the Assimp reader leaves that
//   one out too.
// - OBJ, glTF, STL and PLY are read in this process; Assimp in a child process with limits
//   on its memory and time.
// The mesh text is outside this contract: the program's own reader (import/own/ModelFile)
// reads it, and importModel refuses it. It names no picture: the one it is drawn with is
// the program's own TGA or --texture's, read apart, and one that cannot be read fails the
// start as it always has.
using ModelReader = bool (*)(const char* path, ReadModel& read, LoadFailure& failure);

struct ModelFormatRow {
    ModelFormat format;
    // Lower case, with the dot; "" is a name without an extension; null past the last.
    const char* extensions[2];
    // Every extension no row names is this format's, where this build has its reader.
    bool takesOtherExtensions;
    // The import's reader; null for the mesh text and for a format this build leaves out.
    ModelReader read;
    // Whether this build opens the format.
    bool available;
    // What the refusal line adds for the format where this build opens it, with the words
    // that join it to the format before.
    const char* label;
};

// By the file name's extension, in any case.
ModelFormat modelFormatOf(const char* path);

// The format's row of the table.
const ModelFormatRow& modelFormatRow(ModelFormat format);

// Whether this build reads the format: its row's answer.
bool canImport(ModelFormat format);

// What this build opens, for a refusal: "this build opens .txt, .obj, .gltf, .glb", made
// of the labels of the rows this build has.
const char* formatsThisBuildOpens();
// What --formats prints: a line for each format this build opens, its name and then its
// extensions, in the table's order.
std::string formatListing();
