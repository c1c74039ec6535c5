// JPEG pictures through libjpeg-turbo's TurboJPEG where the build links it (stb_image decodes
// them elsewhere, and the CMYK ones TurboJPEG gives no RGB for).
#pragma once

#include <cstddef>
#include <cstdint>

#include "import/ImportedModel.h"

class LoadFailure;

// Whether the bytes begin as a JPEG stream does (its start-of-image marker).
bool isJpeg(const unsigned char* bytes, std::size_t size);

// What is wrong with the stream's Huffman tables for stb_image, or null where nothing is:
// every table it defines must hold at most the 256 codes a table can (stb_image writes past
// its table for more), and every scan must name only tables defined before it (stb_image
// decodes through stale storage otherwise). Bytes stb_image would not take for a JPEG, and a
// stream whose tables cannot be found (cut short, say), pass: the decoder refuses them on its
// own.
const char* jpegTableFault(const unsigned char* bytes, std::size_t size);

enum class JpegDecode {
    decoded,
    refused,
    // Left to stb_image: a build without TurboJPEG, a header it does not read, CMYK.
    notTaken
};

// Decodes the JPEG into 8-bit RGBA, top row first, straight into the picture's own storage;
// its size read from its header and held to the picture bounds and byteLimit (with what
// the decoder buffers for a progressive picture) before that storage is taken. A stream that
// stops short of its pixels is refused. tooLarge says a refusal was for the picture's size.
JpegDecode decodeJpeg(const unsigned char* bytes, std::size_t size, ModelImage& image,
                      LoadFailure& failure, std::uint64_t byteLimit, bool& tooLarge);
