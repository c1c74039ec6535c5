// Which reader takes a file, and the steps every imported model goes through after it.
#include "import/ModelImport.h"

#include <cctype>
#include <cstring>
#include <string>

#include "import/FormatReaders.h"
#include "import/ModelFinish.h"
#include "platform/LoadFailure.h"

namespace {

struct Extension {
    const char* name;  // lower case, with its dot
    ModelFormat format;
};

constexpr Extension knownExtensions[] = {
    {".txt", ModelFormat::meshText},
    {".obj", ModelFormat::obj},
    {".gltf", ModelFormat::gltf},
    {".glb", ModelFormat::glb},
};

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

bool parseUpAxis(const char* text, UpAxis& axis) {
    constexpr struct {
        const char* name;
        UpAxis axis;
    } names[] = {
        {"+x", UpAxis::plusX},  {"-x", UpAxis::minusX}, {"+y", UpAxis::plusY},
        {"-y", UpAxis::minusY}, {"+z", UpAxis::plusZ},  {"-z", UpAxis::minusZ},
    };
    for (const auto& name : names) {
        if (std::strcmp(text, name.name) == 0) {
            axis = name.axis;
            return true;
        }
    }
    return false;
}

ModelFormat modelFormatOf(const char* path) {
    const std::string extension = extensionOf(path);
    // A name without an extension is read as it always was: as the mesh text.
    if (extension.empty()) return ModelFormat::meshText;
    for (const Extension& known : knownExtensions) {
        if (extension == known.name) return known.format;
    }
#ifdef TORVEX_HAVE_ASSIMP
    if (!extension.empty()) return ModelFormat::assimp;
#endif
    return ModelFormat::unknown;
}

bool canImport(ModelFormat format) {
    switch (format) {
        case ModelFormat::meshText:
            return true;
        case ModelFormat::obj:
#ifdef TORVEX_HAVE_OBJ
            return true;
#else
            return false;
#endif
        case ModelFormat::gltf:
        case ModelFormat::glb:
#ifdef TORVEX_HAVE_GLTF
            return true;
#else
            return false;
#endif
        case ModelFormat::assimp:
#ifdef TORVEX_HAVE_ASSIMP
            return true;
#else
            return false;
#endif
        case ModelFormat::unknown:
            return false;
    }
    return false;
}

const char* formatsThisBuildOpens() {
    return "this build opens .txt"
#ifdef TORVEX_HAVE_OBJ
           ", .obj"
#endif
#ifdef TORVEX_HAVE_GLTF
           ", .gltf, .glb"
#endif
#ifdef TORVEX_HAVE_ASSIMP
           " and, through Assimp, .fbx, .ply, .stl, .dae, .3ds and the other formats it reads"
#endif
        ;
}

namespace {

bool readByFormat(const char* path, ModelFormat format, ReadModel& read, LoadFailure& failure) {
    switch (format) {
#ifdef TORVEX_HAVE_OBJ
        case ModelFormat::obj:
            return readObj(path, read, failure);
#endif
#ifdef TORVEX_HAVE_GLTF
        case ModelFormat::gltf:
        case ModelFormat::glb:
            return readGltf(path, read, failure);
#endif
#ifdef TORVEX_HAVE_ASSIMP
        case ModelFormat::assimp:
            return readWithAssimp(path, read, failure);
#endif
        default:
            break;
    }
    (void)path;
    (void)read;
    failure.set("%s", formatsThisBuildOpens());
    return false;
}

}  // namespace

bool importModel(const char* path, const ImportOptions& options, ImportedModel& model,
                 LoadFailure& failure) {
    model = ImportedModel{};
    const ModelFormat format = modelFormatOf(path);
    if (format == ModelFormat::meshText || !canImport(format)) {
        failure.set("%s", formatsThisBuildOpens());
        return false;
    }
    ReadModel read;
    if (!readByFormat(path, format, read, failure)) return false;
    return finishModel(read, options, model, failure);
}
