// What the importer's child process hands back: the model in the program's convention, and
// for each texture where to find its picture. The parent decodes the pictures itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import/FormatReaders.h"

// A material's picture as the model names it.
struct TextureSource {
    enum class Kind : std::uint32_t {
        file = 0,     // a file the model names, relative to the model's folder: bytes is the name
        encoded = 1,  // a picture file held inside the model (PNG, JPEG, ...): bytes is the file
        pixels = 2,   // raw pixels held inside the model: width * height * 4 bytes, RGBA
    };
    Kind kind = Kind::file;
    std::uint32_t width = 0;  // pixels only
    std::uint32_t height = 0;
    std::string bytes;
};

struct AssimpReply {
    // Its materials' base colour pictures index sources; read.model.images stays empty until
    // the parent has decoded them.
    ReadModel read;
    std::vector<TextureSource> sources;
};
