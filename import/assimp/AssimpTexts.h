// The reasons the Assimp side gives, one line each, after "torvex: PATH: ".
#pragma once

namespace assimpText {

inline constexpr const char* helperName = "torvex-assimp";

// The arguments must match each format in order and type: here the helper's path, then the
// system's error text.
inline constexpr const char* cannotStart = "cannot start the importer (%s): %s";
// Stands for the signals that have no line of their own; SIGXCPU is reported as tookTooLong.
inline constexpr const char* crashed = "the importer crashed (signal %d)";
inline constexpr const char* aborted = "the importer aborted (signal %d)";
inline constexpr const char* killed = "the importer was killed (signal %d)";
// The number is the wall-clock limit, even when the processor limit, 5 s higher, ended the child.
inline constexpr const char* tookTooLong = "the importer took longer than %d s";
inline constexpr const char* outOfMemory = "the importer ran out of memory (its limit is %d MB)";
inline constexpr const char* exitedWith = "the importer ended with exit code %d";
inline constexpr const char* garbled = "the importer's answer is malformed: %s";
// Takes the reply's byte limit shifted right by 20, so 268435456 bytes read as 256 MB.
inline constexpr const char* overCap = "the model needs more than the limit of %d MB";
inline constexpr const char* noPipe = "cannot talk to the importer: %s";

// What the child itself says.
inline constexpr const char* noTriangles = "no triangles";
inline constexpr const char* unconvertibleFace =
    "a face of %u corners cannot be turned into triangles";
inline constexpr const char* tooManyVertices = "more than %u vertices";
inline constexpr const char* notFinite = "a value is beyond what a float holds, or not a number";
inline constexpr const char* unreadable = "Assimp could not read it";

}  // namespace assimpText
