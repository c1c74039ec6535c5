// WebP pictures (EXT_texture_webp), through libwebp where the build links it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "import/ImportedModel.h"

class LoadFailure;

// Whether the bytes begin as a WebP file does (RIFF, then WEBP).
bool isWebp(const unsigned char* bytes, std::size_t size);

// Whether this build decodes them.
bool buildDecodesWebp();

// Decodes the WebP picture into 8-bit RGBA, top row first; its size is read from its header
// and held to importLimits::imageSide and to byteLimit before any pixel storage is taken.
// tooLarge says a refusal was for the picture's size, not its bytes.
bool decodeWebp(const unsigned char* bytes, std::size_t size, ModelImage& image,
                LoadFailure& failure, std::uint64_t byteLimit, bool& tooLarge);
