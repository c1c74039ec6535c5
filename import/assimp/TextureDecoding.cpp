// Decoding a part's picture with stb_image, after bounding what it may cost.
#include "import/assimp/TextureDecoding.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/DataFile.h"
#include "platform/LoadFailure.h"

// stb_image's functions, private to this file: other parts of a build compile their own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// Turns a texture source into RGBA pixels, four bytes each. decodeTexture picks the route by kind:
// raw pixels are copied, encoded bytes go to decodePicture, and a named file is first read by
// readNamedFile, then decoded the same way. Each route passes sizeAllowed before any pixels are
// produced, and image is written only after the checks have succeeded. Pixels allocated by
// stb_image are owned by a unique_ptr with this deleter, so they are released even if the copy
// into image throws.
struct StbFree {
    void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};

// Compares text only, so both paths must already be resolved and folder must not end in a slash,
// except for the root. The byte after the prefix has to be a slash: with folder /m/car,
// /m/car/a.png passes but /m/carpet/a.png does not. The folder itself does not count as inside.
bool isInside(const std::string& resolved, const std::string& folder) {
    if (folder == "/") return true;
    return resolved.size() > folder.size() && resolved.compare(0, folder.size(), folder) == 0 &&
           resolved[folder.size()] == '/';
}

// The file a model names, read whole: relative to the model's folder and, with links
// resolved, inside it.
bool readNamedFile(const std::string& name, const std::string& folder, std::string& bytes,
                   LoadFailure& failure) {
    std::string relative = name;
    for (char& c : relative) {
        // Done before the absolute-path test, so a name that starts with a backslash is caught
        // there too.
        if (c == '\\') c = '/';
    }
    if (relative.empty() || relative[0] == '/' || (relative.size() > 1 && relative[1] == ':')) {
        failure.set("texture %s: an absolute path; only files inside the model's folder are read",
                    name.c_str());
        return false;
    }
    const std::string joined = folder + "/" + relative;
    char resolved[PATH_MAX];
    // The containment check needs this result, not joined: /m/car/../b.png begins with /m/car but
    // resolves to /m/b.png. A missing file also fails here.
    if (::realpath(joined.c_str(), resolved) == nullptr) {
        failure.set("texture %s: %s", name.c_str(), std::strerror(errno));
        return false;
    }
    if (!isInside(resolved, folder)) {
        failure.set("texture %s: outside the model's folder", name.c_str());
        return false;
    }
    DataFile file;
    LoadFailure why;
    if (!file.open(resolved, &why)) {
        failure.set("texture %s: %s", name.c_str(), why.text());
        return false;
    }
    // Tested before the buffer is sized, so the file's length cannot force a larger allocation
    // than the cap.
    if (file.size() > textureByteCap) {
        failure.set("texture %s: over the limit of %llu MB", name.c_str(),
                    static_cast<unsigned long long>(textureByteCap >> 20));
        return false;
    }
    bytes.resize(static_cast<std::size_t>(file.size()));
    if (!file.read(bytes.data(), bytes.size(), &why)) {
        failure.set("texture %s: %s", name.c_str(), why.text());
        return false;
    }
    return true;
}

bool sizeAllowed(std::uint64_t width, std::uint64_t height, LoadFailure& failure) {
    // Four bytes a pixel leaves room for 268435456 pixels: 16384 x 16384 just fits, 16385 x 16384
    // does not.
    if (width == 0 || height == 0 || width * height > textureByteCap / 4) {
        failure.set("texture of %llu x %llu pixels: over the limit of %llu MB",
                    static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                    static_cast<unsigned long long>(textureByteCap >> 20));
        return false;
    }
    return true;
}

bool decodePicture(const std::string& bytes, ModelImage& image, LoadFailure& failure) {
    // stb_image takes the length as an int. Named files are already below this through the byte
    // cap; embedded ones meet the limit here.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        failure.set("texture: too large a file");
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // Reads just the dimensions from the header, so an oversized picture is refused before its
    // pixels are allocated.
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
        failure.set("texture: %s", stbi_failure_reason());
        return false;
    }
    if (!sizeAllowed(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                     failure)) {
        return false;
    }
    // The final 4 makes stb_image expand every picture to RGBA; channels still reports what the
    // file held, so it must not be used to size the copy.
    const std::unique_ptr<unsigned char, StbFree> rgba(
        stbi_load_from_memory(data, length, &width, &height, &channels, 4));
    if (!rgba) {
        failure.set("texture: %s", stbi_failure_reason());
        return false;
    }
    image.width = width;
    image.height = height;
    image.rgba.assign(rgba.get(), rgba.get() + std::size_t{4} * width * height);
    return true;
}

}  // namespace

bool decodeTexture(const TextureSource& source, const std::string& folder, ModelImage& image,
                   LoadFailure& failure) {
    switch (source.kind) {
        case TextureSource::Kind::pixels:
            if (!sizeAllowed(source.width, source.height, failure)) return false;
            image.width = static_cast<int>(source.width);
            image.height = static_cast<int>(source.height);
            image.rgba.assign(source.bytes.begin(), source.bytes.end());
            return true;
        case TextureSource::Kind::encoded:
            return decodePicture(source.bytes, image, failure);
        case TextureSource::Kind::file: {
            std::string bytes;
            // A failed read stops here and keeps its own message.
            return readNamedFile(source.bytes, folder, bytes, failure) &&
                   decodePicture(bytes, image, failure);
        }
    }
    return false;
}
