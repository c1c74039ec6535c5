// The plainest way to get a file's contents and a mesh's values: the baselines the
// program's readers are held against, and what the minimal first-frame program reads with.
#pragma once

#include <cstddef>
#include <memory>

#include "import/own/ModelFile.h"

struct WholeFile {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
};

// One fread of the whole file into a fresh buffer sized from the open file, with room for
// a NUL after the bytes (which is written, so the bytes can be handed on as a C string).
bool readWholeFile(const char* path, WholeFile& file);

// The count after the first ':', then from the blank line after "Data:" on, 8 x count values
// each taken with std::from_chars after skipping white space. Nothing is checked beyond what
// from_chars needs to go on.
bool parsePlainModel(const char* text, std::size_t size, ModelData& model);
