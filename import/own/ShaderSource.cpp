// Shader source loading: counts the folded characters, then reads exactly that many.
#include "import/own/ShaderSource.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "import/own/TextReader.h"
#include "platform/DataFile.h"
#include "platform/LoadFailure.h"

namespace {

// Both passes read the file as a DataFile: a regular file, no further than its size.
bool readFailed(const TextReader& reader, LoadFailure* failure) {
    if (reader.failure().empty()) return false;
    if (failure != nullptr) *failure = reader.failure();
    return true;
}

// The number of characters the file yields, or false when it cannot be opened or read.
bool countCharacters(const char* path, std::size_t& count, LoadFailure* failure) {
    DataFile file;
    if (!file.open(path, failure)) return false;
    TextReader reader(file);
    count = 0;
    while (reader.get() != EOF) ++count;
    return !readFailed(reader, failure);
}

// Reads count characters into buffer; a file that is gone or now shorter fails, since
// GL would otherwise compile whatever the buffer held beyond what was read.
bool readCharacters(const char* path, char* buffer, std::size_t count, LoadFailure* failure) {
    DataFile file;
    if (!file.open(path, failure)) return false;
    TextReader reader(file);
    std::size_t read = 0;
    for (int c; read < count && (c = reader.get()) != EOF; ++read) {
        buffer[read] = static_cast<char>(c);
    }
    if (readFailed(reader, failure)) return false;
    if (read != count) {
        if (failure != nullptr) failure->set("the file changed while it was read");
        return false;
    }
    return true;
}

}  // namespace

char* loadSourceFile(const char* path, LoadFailure* failure) {
    std::size_t count = 0;
    if (!countCharacters(path, count, failure)) return nullptr;

    char* buffer = new (std::nothrow) char[count + 1];
    if (buffer == nullptr) {
        if (failure != nullptr) failure->set("no memory for its %zu characters", count);
        return nullptr;
    }
    if (!readCharacters(path, buffer, count, failure)) {
        delete[] buffer;
        return nullptr;
    }
    buffer[count] = '\0';
    return buffer;
}
