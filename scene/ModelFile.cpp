// Mesh file parsing that fails on malformed, truncated or impossible files.
#include "scene/ModelFile.h"

#include <cmath>
#include <cstddef>
#include <locale>
#include <new>
#include <sstream>
#include <string>
#include <utility>

#include "scene/FileBytes.h"
#include "scene/TextReader.h"

namespace {

// The vertex storage's byte size must fit in 32 bits: 2^27 vertices of 32 bytes do not.
constexpr long long vertexCountLimit = 134217728;

// Eight values of at least one digit and one separator each; the file's very last value
// may end the file without a separator.
constexpr std::size_t minimumCharsPerVertex = 16;

bool skipPast(std::istream& stream, char wanted) {
    for (int c = stream.get(); c != std::istream::traits_type::eof(); c = stream.get()) {
        if (c == wanted) return true;
    }
    return false;
}

bool readValue(std::istream& stream, float& value) {
    return static_cast<bool>(stream >> value) && std::isfinite(value);
}

bool parseFoldedText(const std::string& text, ModelData& model) {
    std::istringstream stream(text);
    // Numbers are written with '.' whatever locale the process runs in.
    stream.imbue(std::locale::classic());

    if (!skipPast(stream, ':')) return false;
    int count = 0;
    if (!(stream >> count)) return false;
    if (count < 0 || count >= vertexCountLimit) return false;

    if (!skipPast(stream, ':')) return false;
    // The heading's own line break and the blank line after it.
    char discarded[2];
    if (!stream.read(discarded, 2)) return false;

    // Checked before any storage is obtained, so a file claiming a hundred million vertices
    // fails at once instead of asking for gigabytes it could never fill.
    const auto position = static_cast<std::size_t>(stream.tellg());
    const std::size_t remaining = text.size() - position;
    if (static_cast<std::size_t>(count) > (remaining + 1) / minimumCharsPerVertex) return false;

    std::unique_ptr<ModelVertex[]> vertices;
    if (count > 0) {
        vertices.reset(new (std::nothrow) ModelVertex[count]);
        if (!vertices) return false;
    }
    for (int i = 0; i < count; ++i) {
        ModelVertex& v = vertices[i];
        float* const fields[] = {&v.x, &v.y, &v.z, &v.tu, &v.tv, &v.nx, &v.ny, &v.nz};
        for (float* field : fields) {
            if (!readValue(stream, *field)) return false;
        }
    }

    model.vertexCount = count;
    model.vertices = std::move(vertices);
    return true;
}

void clear(ModelData& model) {
    model.vertexCount = 0;
    model.vertices.reset();
}

}  // namespace

bool parseModelText(std::string_view fileBytes, ModelData& model, LoadFailure*, unsigned) {
    clear(model);
    try {
        return parseFoldedText(foldLineBreaks(fileBytes), model);
    } catch (const std::bad_alloc&) {
        clear(model);
        return false;
    }
}

bool loadModelFile(const char* path, ModelData& model, LoadFailure*) {
    clear(model);
    std::string bytes;
    if (!readFileBytes(path, bytes)) return false;
    return parseModelText(bytes, model);
}
