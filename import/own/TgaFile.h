// The TGA image reader: uncompressed 32-bit true-colour files only.
#pragma once

#include <cstddef>
#include <memory>

class LoadFailure;

struct TgaImage {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes, BGRA, bottom row first; null when the image has no pixels.
    std::unique_ptr<unsigned char[]> pixels;
};

// Any other kind of TGA (colour-mapped, run-length encoded, other depths) and any file too
// short for what its header declares fails, leaving image empty. Rows of a file stored
// top row first are reordered so that pixels is bottom row first either way.
bool parseTga(const unsigned char* data, std::size_t size, TgaImage& image,
              LoadFailure* failure = nullptr);

// Reads the header, then the pixels straight into the image's storage; a file that cannot be
// opened, read or closed fails, and failure (when given) says why.
bool loadTgaFile(const char* path, TgaImage& image, LoadFailure* failure = nullptr);
