// The checks every decoder of pictures makes from a picture's header, before any pixel
// storage is taken, and the taking of that storage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "import/ImportedModel.h"

class LoadFailure;

// Whether a picture of width x height read from fileSize bytes may be decoded when byteLimit
// bytes are left of the model's allowance: each side within importLimits::imageSide, no more
// pixels than such a file can hold, and its pixels within the limit. tooLarge says a
// refusal was for the picture's size.
bool admitPicture(int width, int height, std::size_t fileSize, std::uint64_t byteLimit,
                  LoadFailure& failure, bool& tooLarge);

// The picture's storage, whole, for the decoder to write its pixels into: the storage that
// goes up to GL, its pages not filled until the decoder writes them.
bool takePixelStorage(ModelImage& image, int width, int height, LoadFailure& failure,
                      bool& tooLarge);

// Says that the decoder's own storage beside the pixels would pass what is left.
void refuseDecoderStorage(int width, int height, std::uint64_t byteLimit, LoadFailure& failure,
                          bool& tooLarge);
