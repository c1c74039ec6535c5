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

#include "tools/convert/AtomicFile.h"
#include "tools/convert/ImageExport.h"
#include "tools/convert/MeshExport.h"

namespace {

constexpr const char* programName = "torvex-convert";

constexpr const char* usage =
    "Usage: torvex-convert INPUT OUTPUT [--keep-scale]\n"
    "\n"
    "Converts a model that Assimp reads (OBJ, glTF 2.0, FBX, PLY, STL, Collada, ...) into\n"
    "Torvex's mesh text, or, when OUTPUT ends in .tga, an image (PNG, JPEG, BMP, TGA, ...)\n"
    "into the 32-bit uncompressed TGA that Torvex reads. OUTPUT is replaced only once the\n"
    "conversion has succeeded.\n"
    "\n"
    "  --keep-scale  keep the model's position and size as authored; by default it is\n"
    "                centred on the origin and scaled so that its largest extent is 2\n"
    "  --help        show this help\n";

constexpr int failed = 1;
constexpr int misused = 2;

struct Arguments {
    std::vector<std::string> files;
    bool keepScale = false;
    bool help = false;
};

int usageError(const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n%s", programName, problem.c_str(), usage);
    return misused;
}

int failure(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", programName, path.c_str(), reason.c_str());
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
            arguments.keepScale = true;
        } else if (argument == "--help") {
            arguments.help = true;
        } else {
            return "unknown option " + argument;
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

int convert(const Arguments& arguments) {
    const std::string& input = arguments.files[0];
    const std::string& output = arguments.files[1];
    std::string reason;
    if (!readable(input, reason)) return failure(input, reason);

    std::string bytes;
    const bool converted = isImageOutput(output)
                               ? convertImage(input, bytes, reason)
                               : convertModel(input, arguments.keepScale, bytes, reason);
    if (!converted) return failure(input, reason);
    if (!replaceFile(output, bytes, reason)) return failure(output, reason);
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
    if (arguments.keepScale && isImageOutput(arguments.files[1])) {
        return usageError("--keep-scale is for models; OUTPUT ends in .tga");
    }
    try {
        return convert(arguments);
    } catch (const std::bad_alloc&) {
        return failure(arguments.files[0], "out of memory");
    }
}
