// torvex-convert: the command line, the choice of conversion and the one-line report of a failure.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "platform/LoadFailure.h"
#include "tools/convert/AtomicFile.h"
#include "tools/convert/ImageExport.h"
#include "tools/convert/MeshExport.h"

namespace {

constexpr const char* programName = "torvex-convert";

constexpr const char* usage =
    "Usage: torvex-convert INPUT OUTPUT [--keep-scale] [--up=AXIS]\n"
    "\n"
    "Converts a model that Torvex opens (OBJ, glTF 2.0, and through Assimp FBX, PLY, STL,\n"
    "Collada, ...) into Torvex's mesh text, read as Torvex reads it: upright, and with\n"
    "normals made where the model has none (faces meeting at over 60 degrees keep their\n"
    "edge). When OUTPUT ends in .tga, an image (PNG, JPEG, BMP, TGA, ...) becomes the 32-bit\n"
    "uncompressed TGA that Torvex reads. OUTPUT is replaced only once the conversion has\n"
    "succeeded. A model's first texture is written beside OUTPUT as a TGA of the same name\n"
    "(model.txt, model.tga), which torvex --model model.txt puts on it.\n"
    "\n"
    "  --keep-scale  keep the model's position and size as authored; by default it is\n"
    "                centred on the origin and scaled so that its largest extent is 2\n"
    "  --up=AXIS     which of the model's axes is up: +x, -x, +y, -y, +z or -z; by default\n"
    "                the file's own (FBX says it; every other format is taken as +y)\n"
    "  --help        show this help\n";

constexpr int failed = 1;
constexpr int misused = 2;

struct Arguments {
    std::vector<std::string> files;
    ModelChoices model;
    bool help = false;
};

int usageError(const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n%s", programName, problem.c_str(), usage);
    return misused;
}

// The path as the program shows one: its control characters escaped, so that a name
// cannot drive the terminal.
std::string shown(const std::string& path) {
    std::string text(4 * path.size() + 1, '\0');
    escapeControls(path.c_str(), text.data(), text.size());
    text.resize(std::strlen(text.c_str()));
    return text;
}

int failure(const std::string& path, const std::string& reason) {
    // A reason may quote a name the model gives, which is as untrusted as the path.
    std::fprintf(stderr, "%s: %s: %s\n", programName, shown(path).c_str(), shown(reason).c_str());
    return failed;
}

// Empty when the arguments are understood; otherwise what is wrong with them.
std::string parseArguments(int argc, char** argv, Arguments& arguments) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            arguments.files.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--keep-scale") {
            arguments.model.keepScale = true;
        } else if (argument.rfind("--up=", 0) == 0) {
            if (!parseUpAxis(argument.c_str() + 5, arguments.model.import.up)) {
                return "--up=" + shown(argument.substr(5)) + ": expected +x, -x, +y, -y, +z or -z";
            }
            arguments.model.import.upGiven = true;
        } else if (argument == "--help") {
            arguments.help = true;
        } else {
            return "unknown option " + shown(argument);
        }
    }
    if (arguments.help) return {};
    if (arguments.files.size() != 2) return "expected INPUT and OUTPUT";
    return {};
}

bool isImageOutput(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    std::string lower(extension.size(), '\0');
    std::transform(extension.begin(), extension.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == ".tga";
}

// The libraries' own messages for a file that is not there are vague ("can't fopen");
// the system's are not.
bool readable(const std::string& path, std::string& reason) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) {
        reason = error.message();
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        reason = "not a regular file";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    std::fclose(file);
    return true;
}

// OUTPUT with its extension replaced by .tga: where the program looks for a mesh's texture.
std::string textureBeside(const std::string& output) {
    std::filesystem::path path(output);
    path.replace_extension(".tga");
    return path.string();
}

// The model's first texture as a TGA beside its output. One that cannot be written is said
// on stderr; the model itself is converted all the same.
void writeTexture(const std::string& input, const std::string& output, const ModelImage& texture) {
    if (texture.pixels.empty()) return;
    const std::string path = textureBeside(output);
    std::string target, reason;
    if (!outputTarget(path, input, target, reason) ||
        !replaceFile(target, tgaBytes(texture), reason)) {
        std::fprintf(stderr, "%s: %s: texture %s: %s; the model is converted without it\n",
                     programName, shown(input).c_str(), shown(path).c_str(), shown(reason).c_str());
    }
}

int convert(const Arguments& arguments) {
    const std::string& input = arguments.files[0];
    const std::string& output = arguments.files[1];
    std::string reason;
    if (!readable(input, reason)) return failure(input, reason);
    std::string target;
    if (!outputTarget(output, input, target, reason)) return failure(output, reason);

    if (isImageOutput(output)) {
        std::string tga;
        if (!convertImage(input, tga, reason)) return failure(input, reason);
        if (!replaceFile(target, tga, reason)) return failure(output, reason);
        return 0;
    }
    PlacedMesh mesh;
    ModelImage texture;
    if (!convertModel(input, arguments.model, mesh, texture, reason)) {
        return failure(input, reason);
    }
    // Written as the rows are made: the text is many times the model's size.
    if (!replaceFileWith(
            target, [&mesh](FileSink& out) { writeMeshText(mesh, out); }, reason)) {
        return failure(output, reason);
    }
    writeTexture(input, output, texture);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    const std::string problem = parseArguments(argc, argv, arguments);
    if (!problem.empty()) return usageError(problem);
    if (arguments.help) {
        // A usage that did not reach stdout (a full disk, a closed pipe) is no success.
        errno = 0;
        if (std::fputs(usage, stdout) >= 0 && std::fflush(stdout) == 0) return 0;
        std::fprintf(stderr, "%s: write error: %s\n", programName,
                     std::strerror(errno != 0 ? errno : EIO));
        return failed;
    }
    if ((arguments.model.keepScale || arguments.model.import.upGiven) &&
        isImageOutput(arguments.files[1])) {
        return usageError(std::string(arguments.model.keepScale ? "--keep-scale" : "--up") +
                          " is for models; OUTPUT ends in .tga");
    }
    removeTemporaryOnSignals();
    try {
        return convert(arguments);
    } catch (const std::bad_alloc&) {
        return failure(arguments.files[0], "out of memory");
    }
}
