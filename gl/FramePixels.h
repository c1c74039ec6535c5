// A frame read back from GL: rows from the top, three bytes (RGB) a pixel, or four (RGBA)
// where it was read with its alpha, packed.
#pragma once

#include <vector>

struct FramePixels {
    int width = 0;
    int height = 0;
    bool alpha = false;
    std::vector<unsigned char> rgb;

    int channels() const { return alpha ? 4 : 3; }
};
