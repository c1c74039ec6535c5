// The Windows icon file (.ico) made of PNG pictures, one entry a size, as Windows Vista and
// later read it: what the exe and the installer show.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace icon {

// An entry's side is stored in one byte, 0 standing for 256: no larger picture fits.
inline constexpr int largestSide = 256;

// The width and height a PNG's header gives, or false (and why) where the bytes are no PNG.
bool pngSize(const std::vector<unsigned char>& png, int& width, int& height, std::string& why);

// The complete .ico holding the PNGs in the order given, or false (and why) where one is no
// PNG, is larger than 256 pixels a side, or none is given.
bool packIcon(const std::vector<std::vector<unsigned char>>& pngs, std::vector<unsigned char>& ico,
              std::string& why);

}  // namespace icon
