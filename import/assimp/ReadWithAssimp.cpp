// Every format Assimp reads, through the importer's child process (torvex-assimp), found
// beside the running program or where an installed copy keeps it.
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "import/FormatReaders.h"
#include "import/assimp/AssimpTexts.h"
#include "import/assimp/HelperRun.h"
#include "import/assimp/TextureDecoding.h"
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

// Decodes each picture the parts name. A picture that cannot be had leaves its parts in
// their base colour, and says why on stderr: the model itself is still shown.
void decodeTextures(const char* path, const AssimpReply& reply, ReadModel& read) {
    char resolved[PATH_MAX];
    const std::string folder =
        ::realpath(path, resolved) != nullptr ? folderOf(resolved) : std::string();
    std::vector<int> imageOfSource(reply.sources.size(), -1);
    for (std::size_t i = 0; i < reply.sources.size(); ++i) {
        ModelImage image;
        LoadFailure failure;
        if (!folder.empty() && decodeTexture(reply.sources[i], folder, image, failure)) {
            imageOfSource[i] = static_cast<int>(read.model.images.size());
            read.model.images.push_back(std::move(image));
        } else {
            reportLoadFailure(path, failure);
        }
    }
    for (ModelPart& part : read.model.parts) {
        if (part.image >= 0) part.image = imageOfSource[static_cast<std::size_t>(part.image)];
    }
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
    decodeTextures(path, reply, read);
    return true;
}
