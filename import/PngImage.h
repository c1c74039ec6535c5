// PNG pictures through libspng where the build links it (stb_image decodes them elsewhere).
#pragma once

#include <cstddef>
#include <cstdint>

#include "import/ImportedModel.h"

class LoadFailure;

// Whether the bytes begin with the PNG signature.
bool isPng(const unsigned char* bytes, std::size_t size);

// Whether this build decodes PNG through libspng.
bool buildDecodesPngWithSpng();

// Decodes the PNG into 8-bit RGBA, top row first, straight into the picture's own storage;
// its size read from its header and held to the picture bounds and byteLimit before that
// storage is taken, and libspng's own blocks held to what is left beside it. tooLarge says
// a refusal was for the picture's size, not its bytes.
bool decodePng(const unsigned char* bytes, std::size_t size, ModelImage& image,
               LoadFailure& failure, std::uint64_t byteLimit, bool& tooLarge);
