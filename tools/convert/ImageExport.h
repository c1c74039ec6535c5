// Images into the program's texture file: 32-bit uncompressed TGA, bottom row first.
#pragma once

#include <string>

#include "import/ImportedModel.h"

// The 18-byte header (no identification field, no colour map) and the pixels as blue,
// green, red, alpha, bottom row first. The picture's sides are within the import's limit,
// well inside what a TGA header can state.
std::string tgaBytes(const ModelImage& image);

// Decodes any picture the import module reads (PNG, JPEG, BMP, TGA, ...), its size bounded
// before it is decoded, into tga; on failure tga is untouched and reason says why.
bool convertImage(const std::string& path, std::string& tga, std::string& reason);
