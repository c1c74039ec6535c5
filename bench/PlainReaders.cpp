// One read and one from_chars loop, with nothing else in the way.
#include "bench/PlainReaders.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

// Loads a file into memory and turns mesh text into vertices in a single forward pass. The two
// functions are independent: the parser takes any text and length, and relies on the length, not
// on a closing NUL. Both report failure by returning false, and may leave their output partly
// filled when they do.
bool readWholeFile(const char* path, WholeFile& file) {
    std::FILE* stream = std::fopen(path, "rb");
    if (!stream) return false;
    struct stat status;
    bool ok = fstat(fileno(stream), &status) == 0;
    if (ok) {
        file.size = static_cast<std::size_t>(status.st_size);
        file.bytes.reset(new char[file.size + 1]);
        // A short read counts as failure; an empty file succeeds with just the NUL.
        ok = std::fread(file.bytes.get(), 1, file.size, stream) == file.size;
        file.bytes[file.size] = '\0';
    }
    std::fclose(stream);
    return ok;
}

bool parsePlainModel(const char* text, std::size_t size, ModelData& model) {
    const char* const end = text + size;
    const char* colon = static_cast<const char*>(std::memchr(text, ':', size));
    if (!colon) return false;
    const char* at = colon + 1;
    while (at < end && *at == ' ') ++at;
    int count = 0;
    if (std::from_chars(at, end, count).ec != std::errc()) return false;
    const std::string_view whole(text, size);
    // The search starts at the count, so an earlier "Data:" is passed over.
    const std::size_t data = whole.find("Data:", static_cast<std::size_t>(at - text));
    if (data == std::string_view::npos) return false;
    at = text + data + 5;

    // Sized once up front, so the loop can assign by index without reallocating.
    model.vertices.resize(static_cast<std::size_t>(count));
    model.vertexCount = count;
    for (int i = 0; i < count; ++i) {
        float values[8];
        for (float& value : values) {
            while (at < end && static_cast<unsigned char>(*at) <= ' ') ++at;
            // from_chars doesn't skip white space itself, hence the loop above; running out of
            // text also ends here, as an error.
            const auto result = std::from_chars(at, end, value);
            if (result.ec != std::errc()) return false;
            at = result.ptr;
        }
        model.vertices[i] = {values[0], values[1], values[2], values[3],
                             values[4], values[5], values[6], values[7]};
    }
    return true;
}
