// The format table, and the answers read from it: which format a name says, whether this
// build reads it, what a refusal says this build opens.
#include "import/ModelFormats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>

#include "import/FormatReaders.h"

namespace {

// The readers this build was compiled with: the one place the build's choice is read.
#ifdef TORVEX_HAVE_OBJ
constexpr bool buildReadsObj = true;
#else
constexpr bool buildReadsObj = false;
#endif
#ifdef TORVEX_HAVE_GLTF
constexpr bool buildReadsGltf = true;
#else
constexpr bool buildReadsGltf = false;
#endif
#ifdef TORVEX_HAVE_ASSIMP
constexpr bool buildReadsWithAssimp = true;
#else
constexpr bool buildReadsWithAssimp = false;
#endif

// Each reader where the build has it. A reader the build leaves out is not compiled; it
// is named only in a discarded branch, which needs no definition at link time.
constexpr ModelReader objReader() {
    if constexpr (buildReadsObj) {
        return readObj;
    } else {
        return nullptr;
    }
}
constexpr ModelReader gltfReader() {
    if constexpr (buildReadsGltf) {
        return readGltf;
    } else {
        return nullptr;
    }
}
constexpr ModelReader assimpReader() {
    if constexpr (buildReadsWithAssimp) {
        return readWithAssimp;
    } else {
        return nullptr;
    }
}

// A row per format, in ModelFormat's order.
constexpr ModelFormatRow formatTable[] = {
    {.format = ModelFormat::meshText,
     // A name without an extension is read as it always was: as the mesh text.
     .extensions = {".txt", ""},
     .takesOtherExtensions = false,
     .read = nullptr,  // the program's own reader, import/own/ModelFile
     .available = true,
     .label = ".txt"},
    {.format = ModelFormat::obj,
     .extensions = {".obj"},
     .takesOtherExtensions = false,
     .read = objReader(),
     .available = buildReadsObj,
     .label = ", .obj"},
    {.format = ModelFormat::gltf,
     .extensions = {".gltf"},
     .takesOtherExtensions = false,
     .read = gltfReader(),
     .available = buildReadsGltf,
     .label = ", .gltf"},
    {.format = ModelFormat::glb,
     .extensions = {".glb"},
     .takesOtherExtensions = false,
     .read = gltfReader(),
     .available = buildReadsGltf,
     .label = ", .glb"},
    // The program's own, ahead of Assimp, which reads them too but in a child process that
    // runs out of memory on a large scan and takes no cloud of points.
    {.format = ModelFormat::stl,
     .extensions = {".stl"},
     .takesOtherExtensions = false,
     .read = readStl,
     .available = true,
     .label = ", .stl"},
    {.format = ModelFormat::ply,
     .extensions = {".ply"},
     .takesOtherExtensions = false,
     .read = readPly,
     .available = true,
     .label = ", .ply"},
    {.format = ModelFormat::assimp,
     .extensions = {},
     .takesOtherExtensions = true,
     .read = assimpReader(),
     .available = buildReadsWithAssimp,
     .label = " and, through Assimp, .fbx, .dae, .3ds and the other formats it reads"},
    {.format = ModelFormat::unknown,
     .extensions = {},
     .takesOtherExtensions = false,
     .read = nullptr,
     .available = false,
     .label = ""},
};

// The rows stand in ModelFormat's order. (Whether each has its reader exactly where this
// build opens it is checked by the tests: a function's address is no constant to every
// compiler, the sanitizers' builds among them.)
constexpr bool tableHolds() {
    for (std::size_t i = 0; i < std::size(formatTable); ++i) {
        if (formatTable[i].format != static_cast<ModelFormat>(i)) return false;
    }
    return true;
}
static_assert(tableHolds());

constexpr const char* opensLead = "this build opens ";

constexpr std::size_t refusalLength() {
    std::size_t length = std::char_traits<char>::length(opensLead);
    for (const ModelFormatRow& row : formatTable) {
        if (row.available) length += std::char_traits<char>::length(row.label);
    }
    return length;
}

// Made when compiled, so a refusal needs no storage when it is said.
constexpr auto refusalText = [] {
    std::array<char, refusalLength() + 1> text{};
    std::size_t at = 0;
    const auto append = [&](const char* words) {
        while (*words != '\0') text[at++] = *words++;
    };
    append(opensLead);
    for (const ModelFormatRow& row : formatTable) {
        if (row.available) append(row.label);
    }
    return text;
}();

// The extension of the file's name, lower case and with its dot; empty where it has none.
std::string extensionOf(const char* path) {
    const char* name = path;
    for (const char* c = path; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\') name = c + 1;
    }
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr || dot == name) return {};
    std::string extension(dot);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

}  // namespace

ModelFormat modelFormatOf(const char* path) {
    const std::string extension = extensionOf(path);
    for (const ModelFormatRow& row : formatTable) {
        for (const char* named : row.extensions) {
            if (named != nullptr && extension == named) return row.format;
        }
    }
    for (const ModelFormatRow& row : formatTable) {
        if (row.takesOtherExtensions && row.available) return row.format;
    }
    return ModelFormat::unknown;
}

const ModelFormatRow& modelFormatRow(ModelFormat format) {
    return formatTable[static_cast<std::size_t>(format)];
}

bool canImport(ModelFormat format) {
    return modelFormatRow(format).available;
}

const char* formatsThisBuildOpens() {
    return refusalText.data();
}

namespace {

// A format's name in the listing, beside the extensions its row gives.
const char* formatName(ModelFormat format) {
    switch (format) {
        case ModelFormat::meshText:
            return "the program's mesh text";
        case ModelFormat::obj:
            return "Wavefront OBJ, with its .mtl";
        case ModelFormat::gltf:
            return "glTF, with its buffers and images";
        case ModelFormat::glb:
            return "glTF binary";
        case ModelFormat::stl:
            return "STL, binary or ASCII";
        case ModelFormat::ply:
            return "PLY";
        case ModelFormat::assimp:
            return "through Assimp";
        case ModelFormat::unknown:
            break;
    }
    return "";
}

}  // namespace

std::string formatListing() {
    std::string listing;
    for (const ModelFormatRow& row : formatTable) {
        if (!row.available) continue;
        std::string extensions;
        for (const char* named : row.extensions) {
            if (named == nullptr) continue;
            if (!extensions.empty()) extensions += ", ";
            extensions += *named == '\0' ? "or no extension" : named;
        }
        if (row.takesOtherExtensions) {
            if (!extensions.empty()) extensions += ", ";
            extensions += "every other extension it reads (.fbx .dae .3ds ...)";
        }
        std::string name = formatName(row.format);
        name.resize(std::max<std::size_t>(name.size() + 2, 36), ' ');
        listing += name + extensions + "\n";
    }
    return listing;
}
