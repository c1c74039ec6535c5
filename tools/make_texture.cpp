// torvex_make_texture: writes the cube's texture file to the path it is given.
#include "tools/TextureGenerator.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: torvex_make_texture <output path>\n");
        return 2;
    }
    const char* path = argv[1];
    const std::vector<unsigned char> bytes = makeTextureFile();

    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "torvex_make_texture: cannot open %s for writing\n", path);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // A full disk may only show when the buffered bytes are flushed at close.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "torvex_make_texture: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
