// A frame read back from GL: rows from the top, three bytes (RGB) a pixel, packed.
#pragma once

#include <vector>

struct FramePixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};
