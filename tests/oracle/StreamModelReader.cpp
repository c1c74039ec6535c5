// The reference mesh reader: fold the line breaks, copy into a string stream, extract.
#include "tests/oracle/StreamModelReader.h"

#include <cmath>
#include <cstddef>
#include <locale>
#include <new>
#include <sstream>
#include <string>
#include <utility>

namespace oracle {
namespace {

// The first reader's own limits, kept here rather than taken from the program's reader: a
// reference that followed the program's constants would move with them, and the tests and
// the differential fuzz target that hold the program to it would no longer see the change.
constexpr long long vertexCountLimit = 134217728;
constexpr std::size_t minimumCharsPerVertex = 16;

// Every CR LF pair as one '\n'; a lone CR is kept.
std::string foldLineBreaks(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text.push_back(bytes[i]);
    }
    return text;
}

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
    stream.imbue(std::locale::classic());

    if (!skipPast(stream, ':')) return false;
    int count = 0;
    if (!(stream >> count)) return false;
    if (count < 0 || count >= vertexCountLimit) return false;

    if (!skipPast(stream, ':')) return false;
    char discarded[2];
    if (!stream.read(discarded, 2)) return false;

    const auto position = static_cast<std::size_t>(stream.tellg());
    const std::size_t remaining = text.size() - position;
    if (static_cast<std::size_t>(count) > (remaining + 1) / minimumCharsPerVertex) return false;

    VertexList vertices(static_cast<std::size_t>(count));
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

}  // namespace

bool streamParseModelText(std::string_view fileBytes, ModelData& model) {
    model.vertexCount = 0;
    model.vertices = VertexList{};
    try {
        return parseFoldedText(foldLineBreaks(fileBytes), model);
    } catch (const std::bad_alloc&) {
        model.vertexCount = 0;
        model.vertices = VertexList{};
        return false;
    }
}

}  // namespace oracle
