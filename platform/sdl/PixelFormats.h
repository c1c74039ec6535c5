// The pixel formats the layer offers, and WGL_ARB_pixel_format's matching of them.
#pragma once

#include <optional>
#include <vector>

#include "platform/probe.h"

namespace sdlwin::formats {

// What a driver typically lists: exchange, copy and undefined swaps, shallower
// buffers, single buffering. Format 1 serves a legacy context as it is.
std::vector<probe::PixelFormatRecord> defaults();

// The list on offer now; numbered from 1.
std::vector<probe::PixelFormatRecord>& offered();

// The numbers of the formats, in list order, that satisfy both attribute
// lists (pairs ending in 0, either may be null). Booleans, acceleration, pixel
// type and swap method must be equal; bit counts are minimums. Nullopt when a
// list names an attribute the layer does not know.
std::optional<std::vector<int>> matching(const std::vector<probe::PixelFormatRecord>& formats,
                                         const int* intAttributes, const float* floatAttributes);

}  // namespace sdlwin::formats
