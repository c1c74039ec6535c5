// The importer's child process (torvex-assimp): limits itself, reads one model with Assimp
// and writes the answer to its standard output, which is the parent's pipe.
//
//   torvex-assimp --memory-mb=N --cpu-seconds=N MODEL
#pragma once

// Exit codes the parent tells apart from a crash.
inline constexpr int helperAnswered = 0;  // a model or a refusal was written
inline constexpr int helperMisused = 2;
inline constexpr int helperOutOfMemory = 3;

// The whole helper; beforeImport (may be null) runs once the limits are in place.
int assimpHelperMain(int argc, char** argv, void (*beforeImport)());
