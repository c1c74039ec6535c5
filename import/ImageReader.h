// Pictures of any kind stb_image decodes (PNG, JPEG, BMP, TGA of every type, GIF's first
// frame, ...) and WebP, into 8-bit RGBA with the top row first: PNG and JPEG through libspng
// and TurboJPEG where the build links them. The size is read from the header and
// held to importLimits::imageSide before any pixel storage is asked for, so a small file
// that would inflate to gigabytes is refused at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "import/ImportedModel.h"

class LoadFailure;

// Decodes the picture held in bytes; one whose pixels would take more than byteLimit bytes
// is refused before it is decoded. Where given, tooLarge says whether a refusal was for the
// picture's size (its sides, its claim, what it would take) rather than for bytes that are
// no picture: a model is refused for the one and drawn without the picture for the other.
bool decodeImage(const unsigned char* bytes, std::size_t size, ModelImage& image,
                 LoadFailure& failure, std::uint64_t byteLimit = UINT64_MAX,
                 bool* tooLarge = nullptr);

// The size a picture's header claims, read without decoding it; false where it does not read
// (WebP among them).
bool pictureSizeOf(const unsigned char* bytes, std::size_t size, int& width, int& height);

// The picture file at path, read through DataFile.
bool readImageFile(const char* path, ModelImage& image, LoadFailure& failure);

// Whether the file's name ends in the extension of a picture readImageFile decodes (in
// any case), for telling a picture from a model by its name alone.
bool isImageFile(const char* path);
