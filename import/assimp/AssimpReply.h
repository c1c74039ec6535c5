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
    // the parent has decoded them. A model that moves (animations, skins or morph targets)
    // comes with its tree of nodes and meshes; one that stands still comes drawn out into
    // one space, its nodes and meshes empty, as before.
    ReadModel read;
    std::vector<TextureSource> sources;
    // What the child left out of a model it still gives, one line each (the parent adds them
    // to the model's warnings), and how many more it counted past those.
    std::vector<std::string> warnings;
    std::uint32_t moreWarnings = 0;
};
