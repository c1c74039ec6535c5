// Shader source loading: counts the folded characters, then reads exactly that many.
#include "scene/ShaderSource.h"

#include <cstddef>
#include <cstdio>
#include <new>

#include "platform/crt.h"
#include "scene/TextReader.h"

namespace {

// The number of characters the file yields, or false when it cannot be opened or read.
bool countCharacters(const char* path, std::size_t& count) {
    std::FILE* file = nullptr;
    if (fopen_s(&file, path, "rb") != 0 || file == nullptr) return false;
    TextReader reader(file);
    count = 0;
    while (reader.get() != EOF) ++count;
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    return !readFailed;
}

// Reads count characters into buffer; a file that is gone or now shorter fails, since
// GL would otherwise compile whatever the buffer held beyond what was read.
bool readCharacters(const char* path, char* buffer, std::size_t count) {
    std::FILE* file = nullptr;
    if (fopen_s(&file, path, "rb") != 0 || file == nullptr) return false;
    TextReader reader(file);
    std::size_t read = 0;
    for (int c; read < count && (c = reader.get()) != EOF; ++read) {
        buffer[read] = static_cast<char>(c);
    }
    std::fclose(file);
    return read == count;
}

}  // namespace

char* loadSourceFile(const char* path, LoadFailure*) {
    std::size_t count = 0;
    if (!countCharacters(path, count)) return nullptr;

    char* buffer = new (std::nothrow) char[count + 1];
    if (buffer == nullptr) return nullptr;
    if (!readCharacters(path, buffer, count)) {
        delete[] buffer;
        return nullptr;
    }
    buffer[count] = '\0';
    return buffer;
}
