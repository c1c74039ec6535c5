// A model's pictures decoded together on a few threads, ahead of the reader that takes them
// in its own order: what each decode made, for the reader to charge to the model's allowance
// and warn about one picture after another, as if it had decoded them itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "import/ImportedModel.h"
#include "platform/LoadFailure.h"

struct PictureDecode {
    // The picture's bytes, which outlive the decode.
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    // What the decode made: the pixels, or why not.
    bool done = false;
    bool decoded = false;
    bool tooLarge = false;
    ModelImage image;
    LoadFailure failure;
};

// The most threads a model's pictures decode on: each holds a picture's decoder state.
inline constexpr unsigned maxPictureThreads = 8;

// Decodes every picture, each held to byteLimit, on min(hardware, pictures, 8) threads (on
// this one alone for one picture). Stops taking pictures once the run is asked to end, and
// then returns false, the pictures not yet taken not done.
bool decodePictures(std::vector<PictureDecode>& pictures, std::uint64_t byteLimit);

// What a decoded picture of pixelBytes costs the model when it is taken (ModelFolder's
// takePicture), and beside it what any decoder may hold at most while it decodes one: a reader
// whose allowance left covers both takes a picture decoded ahead under a larger limit as its
// own decode would have made it.
inline std::uint64_t pictureCostWithDecoder(std::uint64_t pixelBytes) {
    return pixelBytes * 4 + pixelBytes / 3;
}
