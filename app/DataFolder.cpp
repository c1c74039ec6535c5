// The data folder beside the working folder, or beside the executable.
#include "app/DataFolder.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "app/NarrowPath.h"
#include "import/ModelImport.h"
#include "platform/DataFile.h"
#include "platform/win32.h"
#include "scene/SceneTexts.h"

namespace {

#ifdef _WIN32
constexpr wchar_t separator = L'\\';
#else
constexpr wchar_t separator = L'/';
#endif

// A folder path at most this long leaves room for the longest file name in it.
constexpr std::size_t roomForFolder = pathCapacity - 64;

// Where a copy made by `cmake --install` or an unpacked build keeps its data.
constexpr const wchar_t* foldersBesideExecutable[] = {L"../Torvex/", L"../share/torvex/"};

bool isFolder(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder holding the executable, with its trailing separator; false when
// the system cannot say.
bool executableFolder(wchar_t (&folder)[pathCapacity]) {
    const DWORD length = GetModuleFileNameW(nullptr, folder, pathCapacity);
    if (length == 0 || length >= pathCapacity) return false;
    wchar_t* lastSeparator = nullptr;
    for (wchar_t* c = folder; *c != L'\0'; ++c) {
        if (*c == separator || *c == L'/') lastSeparator = c;
    }
    if (lastSeparator == nullptr) return false;
    lastSeparator[1] = L'\0';
    return true;
}

// The data folder, as it will be named in paths and messages.
void findDataFolder(char (&found)[pathCapacity]) {
    std::snprintf(found, pathCapacity, "%s", sceneText::dataFolder);
    if (isFolder(L"../Torvex")) return;
    wchar_t candidate[pathCapacity];
    wchar_t executable[pathCapacity];
    if (!executableFolder(executable)) return;
    for (const wchar_t* relative : foldersBesideExecutable) {
        if (std::swprintf(candidate, pathCapacity, L"%ls%ls", executable, relative) < 0) continue;
        char narrow[pathCapacity];
        if (std::wcslen(candidate) < roomForFolder && isFolder(candidate) &&
            toNarrowPath(candidate, narrow, pathCapacity)) {
            std::snprintf(found, pathCapacity, "%s", narrow);
            return;
        }
    }
}

// A file of the data folder: its name relative to ../Torvex/, under the folder
// found. The folder found leaves room for every name (see findDataFolder).
void inFolder(char (&path)[pathCapacity], const char* folder, const char* programPath) {
    const char* relative = programPath + std::strlen(sceneText::dataFolder);
    const int length = std::snprintf(path, pathCapacity, "%s%s", folder, relative);
    if (length < 0 || length >= static_cast<int>(pathCapacity)) {
        std::snprintf(path, pathCapacity, "%s", programPath);
    }
}

// A mesh text X.txt with a picture X.tga beside it wears that picture, as the converter
// leaves them.
void useTextureBesideModel(SceneFiles& files) {
    if (modelFormatOf(files.model) != ModelFormat::meshText) return;
    char beside[pathCapacity];
    std::snprintf(beside, sizeof beside, "%s", files.model);
    char* name = beside;
    for (char* c = beside; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\') name = c + 1;
    }
    char* dot = std::strrchr(name, '.');
    if (dot == nullptr || dot == name) dot = name + std::strlen(name);
    if (static_cast<std::size_t>(dot - beside) + sizeof ".tga" > sizeof beside) return;
    std::memcpy(dot, ".tga", sizeof ".tga");
    DataFile picture;
    if (!picture.open(beside, nullptr)) return;
    std::snprintf(files.texture, pathCapacity, "%s", beside);
    files.textureNamed = true;
}

}  // namespace

SceneFiles locateSceneFiles(const StartOptions& options) {
    char folder[pathCapacity];
    findDataFolder(folder);
    SceneFiles files;
    inFolder(files.model, folder, sceneText::modelFile);
    inFolder(files.texture, folder, sceneText::textureFile);
    inFolder(files.vertexShader, folder, sceneText::vertexShaderFile);
    inFolder(files.fragmentShader, folder, sceneText::fragmentShaderFile);
    if (options.modelFile[0] != '\0') {
        std::snprintf(files.model, pathCapacity, "%s", options.modelFile);
        files.modelNamed = true;
    }
    if (options.textureFile[0] != '\0') {
        std::snprintf(files.texture, pathCapacity, "%s", options.textureFile);
        files.textureNamed = true;
    } else if (files.modelNamed) {
        useTextureBesideModel(files);
    }
    files.importOptions.upGiven = options.upGiven;
    files.importOptions.up = options.up;
    return files;
}
