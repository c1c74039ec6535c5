// What the lines over the picture say: the file shown with its triangles and frames per
// second (N), and the keys (H).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// "name.glb  12,345 triangles  59.9 fps": the file's name without its folder, each byte
// outside printable ASCII as '?' (the font has no others); "-- fps" before a figure is known.
std::string overlayStatusLine(const char* path, std::size_t triangles, bool rateKnown,
                              double framesPerSecond);
// The usage's list of what the keys and the mouse do while it runs, a line each, so that the
// two never say different things.
std::vector<std::string> keyListLines();
