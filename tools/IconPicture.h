// The square an icon shows, cut out of a larger picture around the part that was drawn.
#pragma once

#include <string>
#include <vector>

namespace icon {

// Pixels top row first, four bytes a pixel (red, green, blue, alpha).
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// The side x side square of `from` centred on the box around its pixels with any cover
// (alpha above 0), or false (and why) where nothing is drawn, the box is larger than the
// square, or the square would reach past the picture's edge.
bool cropAroundDrawn(const RgbaPicture& from, int side, RgbaPicture& square, std::string& why);

}  // namespace icon
