// The pixel formats the layer offers, and WGL_ARB_pixel_format's matching of them.
#pragma once

#include <optional>
#include <vector>

namespace sdlwin {

// One pixel format on offer, numbered from 1 in list order.
struct PixelFormat {
    bool drawToWindow;
    bool supportOpenGL;
    bool doubleBuffer;
    int acceleration;  // WGL_FULL_ACCELERATION_ARB, ...
    int pixelType;     // WGL_TYPE_RGBA_ARB
    int colorBits;
    int alphaBits;
    int depthBits;
    int stencilBits;
    int swapMethod;  // WGL_SWAP_EXCHANGE_ARB, WGL_SWAP_COPY_ARB or WGL_SWAP_UNDEFINED_ARB
};

// What a driver typically lists: exchange, copy and undefined swaps, shallower
// buffers, single buffering. Format 1 serves a legacy context as it is.
std::vector<PixelFormat> defaultPixelFormats();

// The numbers of the formats, in list order, that satisfy the attribute list
// (pairs ending in 0; null is empty). Booleans, acceleration, pixel type and
// swap method must be equal; bit counts are minimums. Nullopt when the list
// names an attribute the program never asks for.
std::optional<std::vector<int>> matchingFormats(const std::vector<PixelFormat>& formats,
                                                const int* attributes);

}  // namespace sdlwin
