// Loads a shader's source text for the GL compiler.
#pragma once

class LoadFailure;

// Returns the file's text, NUL-terminated, with every CR LF pair read as '\n', in a buffer
// from new[] that the caller releases with delete[]; or null when the file cannot be
// opened or read, or storage cannot be obtained. An empty file gives an empty string.
// failure (when given) says why a load failed.
char* loadSourceFile(const char* path, LoadFailure* failure = nullptr);
