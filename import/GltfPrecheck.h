// The checks of a glTF file made before the parser reads it, so that a file refused says why
// in the program's words: that it is glTF at all, of version 2, its JSON of the shape the
// parser takes, and that it requires no extension this build does not read.
#pragma once

#include <cstddef>

class LoadFailure;

// Whether bytes begin as a glTF file's JSON does (an object, after any byte-order mark);
// where not, failure says what the file begins with instead.
bool startsAsGltfJson(const unsigned char* bytes, std::size_t size, LoadFailure& failure);

// The JSON of a glTF (the text of a .gltf, a GLB's JSON chunk), parsed once for its shape.
// Its depth and size are to be held to the parser's limits first (GltfReader's scan).
bool precheckGltfJson(const unsigned char* json, std::size_t size, LoadFailure& failure);
