// The TGA image reader: uncompressed 32-bit true-colour files only.
#pragma once

#include <cstddef>

#include "import/ImportedModel.h"

class LoadFailure;

// The picture as every picture reader gives it: width * height * 4 bytes, blue, green, red,
// alpha (Channels::bgra), bottom row first (bottomRowFirst), as GL takes them; no pixels
// for a picture of no extent.
using TgaImage = ModelImage;

// Any other kind of TGA (colour-mapped, run-length encoded, other depths) and any file too
// short for what its header declares fails, leaving image empty. Rows of a file stored
// top row first are reordered so that pixels is bottom row first either way.
bool parseTga(const unsigned char* data, std::size_t size, TgaImage& image,
              LoadFailure* failure = nullptr);

// Reads the header, then the pixels straight into the image's storage; a file that cannot be
// opened, read or closed fails, and failure (when given) says why.
bool loadTgaFile(const char* path, TgaImage& image, LoadFailure* failure = nullptr);
