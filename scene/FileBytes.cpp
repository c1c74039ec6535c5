// Whole-file reading for the mesh and texture readers.
#include "scene/FileBytes.h"

#include <cstdio>
#include <new>

#include "platform/crt.h"

bool readFileBytes(const char* path, std::string& bytes) {
    bytes.clear();
    std::FILE* file = nullptr;
    if (fopen_s(&file, path, "rb") != 0 || file == nullptr) return false;

    bool readFailed = false;
    try {
        char chunk[16384];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
        readFailed = std::ferror(file) != 0;
    } catch (const std::bad_alloc&) {
        readFailed = true;
    }
    // A close that fails may have lost what was read; the data is not trusted then.
    const bool closeFailed = std::fclose(file) != 0;
    if (readFailed || closeFailed) {
        bytes.clear();
        return false;
    }
    return true;
}
