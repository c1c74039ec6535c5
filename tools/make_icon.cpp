// torvex_make_icon: the program's icon from pictures the program drew (torvex --output).
//   torvex_make_icon crop SIDE PICTURE.png OUTPUT.png   the SIDE x SIDE square around what is drawn
//   torvex_make_icon pack OUTPUT.ico PICTURE.png...      one Windows icon of those pictures
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/IconFile.h"
#include "tools/IconPicture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// A picture the program drew for an icon is at most a few times the largest icon's side.
constexpr long largestFile = 16L << 20;

int usage() {
    std::fprintf(stderr,
                 "usage: torvex_make_icon crop SIDE PICTURE.png OUTPUT.png\n"
                 "       torvex_make_icon pack OUTPUT.ico PICTURE.png...\n");
    return 2;
}

int failed(const char* path, const std::string& why) {
    std::fprintf(stderr, "torvex_make_icon: %s: %s\n", path, why.c_str());
    return 1;
}

// The file's bytes, or false (and why) where it cannot be read or is over largestFile.
bool readFile(const char* path, std::vector<unsigned char>& bytes, std::string& why) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        why = "cannot be opened";
        return false;
    }
    bytes.clear();
    unsigned char block[65536];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        bytes.insert(bytes.end(), block, block + got);
        if (bytes.size() > static_cast<std::size_t>(largestFile)) {
            std::fclose(file);
            why = "larger than 16 MiB";
            return false;
        }
    }
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    if (!read) why = "cannot be read";
    return read;
}

bool writeFile(const char* path, const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // A full disk may only show when the buffered bytes are flushed at close.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

int crop(const char* sideText, const char* input, const char* output) {
    char* end = nullptr;
    errno = 0;
    const long side = std::strtol(sideText, &end, 10);
    if (errno != 0 || end == sideText || *end != '\0' || side < 1 || side > icon::largestSide) {
        return failed(sideText, "the side is a number from 1 to 256");
    }
    std::vector<unsigned char> png;
    std::string why;
    if (!readFile(input, png, why)) return failed(input, why);
    // Its size first, so that no picture larger than any the program is asked for is decoded.
    constexpr int largestPicture = 4096;
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(png.data(), static_cast<int>(png.size()), &width, &height,
                              &channels) == 0) {
        return failed(input, stbi_failure_reason());
    }
    if (width > largestPicture || height > largestPicture) {
        return failed(input, "larger than 4096 pixels a side");
    }
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width,
                                            &height, &channels, 4);
    if (pixels == nullptr) return failed(input, stbi_failure_reason());
    icon::RgbaPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);

    icon::RgbaPicture square;
    if (!icon::cropAroundDrawn(picture, static_cast<int>(side), square, why))
        return failed(input, why);
    std::vector<unsigned char> out;
    if (stbi_write_png_to_func(appendBytes, &out, square.width, square.height, 4,
                               square.rgba.data(), square.width * 4) == 0) {
        return failed(output, "the PNG could not be made");
    }
    if (!writeFile(output, out)) return failed(output, "cannot be written");
    return 0;
}

int pack(const char* output, int count, char** inputs) {
    std::vector<std::vector<unsigned char>> pictures;
    std::string why;
    for (int i = 0; i < count; ++i) {
        pictures.emplace_back();
        if (!readFile(inputs[i], pictures.back(), why)) return failed(inputs[i], why);
    }
    std::vector<unsigned char> ico;
    if (!icon::packIcon(pictures, ico, why)) return failed(output, why);
    if (!writeFile(output, ico)) return failed(output, "cannot be written");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "crop") return crop(argv[2], argv[3], argv[4]);
    if (argc >= 4 && std::string(argv[1]) == "pack") return pack(argv[2], argc - 3, argv + 3);
    return usage();
}
