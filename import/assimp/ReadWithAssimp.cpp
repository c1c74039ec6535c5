// Every format Assimp reads, through the importer's child process (torvex-assimp), found
// beside the running program or where an installed copy keeps it.
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "import/FormatReaders.h"
#include "import/ImageReader.h"
#include "import/ImportLimits.h"
#include "import/ModelFolder.h"
#include "import/assimp/AssimpTexts.h"
#include "import/assimp/HelperRun.h"
#include "platform/DataFile.h"
#include "platform/LoadFailure.h"

namespace {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Beside the program (a build tree, or bin/ in a packaged copy), then in
// <prefix>/libexec/torvex/ beside <prefix>/bin/, where cmake --install puts it.
std::string helperPath() {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return assimpText::helperName;
    self[length] = '\0';
    const std::string folder = folderOf(self);
    const std::string candidates[] = {
        folder + "/" + assimpText::helperName,
        folder + "/../libexec/torvex/" + assimpText::helperName,
    };
    for (const std::string& candidate : candidates) {
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return candidates[0];
}

// The model itself must be a regular file the user may read: a FIFO in its place would
// otherwise hold the child until the watchdog ends it.
bool readableModel(const char* path, LoadFailure& failure) {
    DataFile file;
    return file.open(path, &failure);
}

// Raw pixels the child passed on, held to the same limits as a decoded picture.
bool takePixels(const TextureSource& source, ModelFolder& folder, ModelImage& image,
                LoadFailure& failure) {
    if (source.width == 0 || source.height == 0 ||
        source.width > std::uint32_t(importLimits::imageSide) ||
        source.height > std::uint32_t(importLimits::imageSide)) {
        failure.set("texture of %u x %u pixels; each side may be at most %d", source.width,
                    source.height, importLimits::imageSide);
        return false;
    }
    if (source.bytes.size() != std::size_t{4} * source.width * source.height) {
        failure.set("texture of %u x %u pixels with %zu bytes", source.width, source.height,
                    source.bytes.size());
        return false;
    }
    if (!folder.takePicture(source.bytes.size(), "texture", failure)) return false;
    image.width = static_cast<int>(source.width);
    image.height = static_cast<int>(source.height);
    image.pixels.assign(source.bytes.begin(), source.bytes.end());
    return true;
}

// One material's picture through the import's own picture reader: a named file only from inside
// the model's folder, and every picture's size checked against what the model may still hold
// before it is decoded.
bool decodeTexture(const TextureSource& source, ModelFolder& folder, ModelImage& image,
                   LoadFailure& failure) {
    LoadFailure why;
    switch (source.kind) {
        case TextureSource::Kind::pixels:
            return takePixels(source, folder, image, failure);
        case TextureSource::Kind::encoded: {
            const auto* bytes = reinterpret_cast<const unsigned char*>(source.bytes.data());
            if (!decodeImage(bytes, source.bytes.size(), image, why, folder.allowanceLeft()) ||
                !folder.takePicture(image.pixels.size(), "texture", why)) {
                failure.set("texture held in the model: %s", why.text());
                return false;
            }
            return true;
        }
        case TextureSource::Kind::file: {
            // Names written on Windows separate their folders with backslashes.
            std::string name = source.bytes;
            for (char& c : name) {
                if (c == '\\') c = '/';
            }
            std::vector<unsigned char> bytes;
            if (!folder.readNamed(name, bytes, why)) {
                failure.set("texture %s", why.text());
                return false;
            }
            if (!decodeImage(bytes.data(), bytes.size(), image, why, folder.allowanceLeft()) ||
                !folder.takePicture(image.pixels.size(), name.c_str(), why)) {
                failure.set("texture %s: %s", name.c_str(), why.text());
                return false;
            }
            return true;
        }
    }
    return false;
}

// Decodes each picture the materials name. A picture that cannot be had leaves its parts in
// their base colour, and says why in the model's warnings: the model itself is still shown.
void decodeTextures(const char* path, const AssimpReply& reply, ReadModel& read) {
    ModelFolder folder;
    LoadFailure unopened;
    const bool opened = folder.openFor(path, unopened);
    std::vector<int> imageOfSource(reply.sources.size(), -1);
    for (std::size_t i = 0; i < reply.sources.size(); ++i) {
        ModelImage image;
        LoadFailure failure;
        if (!opened) {
            failure = unopened;
        } else if (decodeTexture(reply.sources[i], folder, image, failure)) {
            imageOfSource[i] = static_cast<int>(read.model.images.size());
            read.model.images.push_back(std::move(image));
            continue;
        }
        LoadFailure line;
        line.set("%s; drawn without it", failure.text());
        read.model.warnings.add(line);
    }
    for (ModelMaterial& material : read.model.materials) {
        int& image = material.baseColorTexture.image;
        if (image >= 0) image = imageOfSource[static_cast<std::size_t>(image)];
    }
    read.model.namedFiles = folder.namedFiles();
}

}  // namespace

bool readWithAssimp(const char* path, ReadModel& read, LoadFailure& failure) {
    read = ReadModel{};
    if (!readableModel(path, failure)) return false;
    AssimpReply reply;
    if (!runAssimpHelper(helperPath().c_str(), path, HelperLimits{}, reply, failure)) {
        return false;
    }
    read = std::move(reply.read);
    read.model.images.clear();
    // The child's lines come first, as it met them; the pictures' follow.
    for (const std::string& text : reply.warnings) {
        LoadFailure line;
        line.set("%s", text.c_str());
        read.model.warnings.add(line);
    }
    for (std::uint32_t i = 0; i < reply.moreWarnings; ++i) {
        LoadFailure line;
        line.set("left out");
        read.model.warnings.add(line);
    }
    decodeTextures(path, reply, read);
    return true;
}
