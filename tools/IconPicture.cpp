// The drawn part's box and the square cut around it.
#include "tools/IconPicture.h"

#include <cstddef>

namespace icon {

// Every refusal comes before the first write to `square`, so on false it still holds what the
// caller passed in.
bool cropAroundDrawn(const RgbaPicture& from, int side, RgbaPicture& square, std::string& why) {
    const std::size_t pixels =
        static_cast<std::size_t>(from.width) * static_cast<std::size_t>(from.height);
    if (from.width <= 0 || from.height <= 0 || from.rgba.size() != pixels * 4) {
        why = "a picture whose size and pixels disagree";
        return false;
    }
    // The clamping further down relies on this: with `side` no larger than either dimension,
    // `from.width - side` and `from.height - side` cannot be negative.
    if (side <= 0 || side > from.width || side > from.height) {
        why = "a square of " + std::to_string(side) + " does not fit in a picture of " +
              std::to_string(from.width) + " x " + std::to_string(from.height);
        return false;
    }
    // The box starts inside out, so the first covered pixel sets all four edges; `right` still at
    // -1 after the scan means no pixel had any alpha.
    int left = from.width;
    int top = from.height;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < from.height; ++y) {
        for (int x = 0; x < from.width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * from.width + x) * 4;
            if (from.rgba[at + 3] == 0) continue;
            if (x < left) left = x;
            if (x > right) right = x;
            if (y < top) top = y;
            if (y > bottom) bottom = y;
        }
    }
    if (right < 0) {
        why = "nothing is drawn in the picture";
        return false;
    }
    // Both edges are inclusive, hence the + 1: columns 15 to 19 are 5 wide.
    const int drawnWidth = right - left + 1;
    const int drawnHeight = bottom - top + 1;
    if (drawnWidth > side || drawnHeight > side) {
        why = "the drawn part, " + std::to_string(drawnWidth) + " x " +
              std::to_string(drawnHeight) + ", is larger than the square of " +
              std::to_string(side);
        return false;
    }
    // The square's corner, so that the drawn box sits in its middle (an odd pixel left over
    // goes to the right and the bottom), kept inside the picture.
    int x0 = left - (side - drawnWidth) / 2;
    int y0 = top - (side - drawnHeight) / 2;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    // Near an edge the square shifts rather than shrinks, so the box goes off centre but stays
    // whole. With a width of 20, a side of 8 and columns 15 to 19 drawn, x0 is 15 - 1 = 14, and 14
    // + 8 passes 20, so it becomes 12.
    if (x0 + side > from.width) x0 = from.width - side;
    if (y0 + side > from.height) y0 = from.height - side;

    square.width = side;
    square.height = side;
    // `square` must not be the same object as `from`, whose pixels are still to be read.
    square.rgba.assign(static_cast<std::size_t>(side) * side * 4, 0);
    for (int y = 0; y < side; ++y) {
        const std::size_t source = (static_cast<std::size_t>(y0 + y) * from.width + x0) * 4;
        const std::size_t target = static_cast<std::size_t>(y) * side * 4;
        for (std::size_t i = 0; i < static_cast<std::size_t>(side) * 4; ++i) {
            square.rgba[target + i] = from.rgba[source + i];
        }
    }
    return true;
}

}  // namespace icon
