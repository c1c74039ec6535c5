// The mesh file reader: the heading, then the values through the number grammar
// (MeshNumberGrammar.h) on one thread (MeshValues) or on several (PartedParse), the text in
// memory or read from its file a window at a time (TextWindow); and the words of a failure.
#include "import/own/ModelFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <utility>

#include "import/own/MeshNumberGrammar.h"
#include "import/own/MeshValues.h"
#include "import/own/PartedParse.h"
#include "import/own/TextWindow.h"
#include "platform/DataFile.h"
#include "platform/EndRequest.h"
#include "platform/LoadFailure.h"

using namespace meshText;

namespace {

// Eight values take at least 16 characters: a one-digit value, then each further value a
// separator (white space, or the sign or point that starts it) and a digit; the file's
// very last value may end the file.
constexpr std::size_t minimumCharsPerVertex = 16;

// What the words of a failure quote of the file, at most.
constexpr std::size_t quotedLength = 40;

// For the words of a failure, read again from the text: failures are rare, and this way
// the reading never keeps what it has passed.
constexpr std::size_t describeBlock = 4096;

// The line (from 1) that offset is on, in the file as stored: one per LF, so a CR LF
// pair is one line break.
std::size_t lineOf(const TextSource& source, std::size_t offset) {
    char scratch[describeBlock];
    std::size_t lines = 1;
    for (std::size_t at = 0; at < offset;) {
        const std::size_t count = std::min(describeBlock, offset - at);
        const char* bytes = source.view(at, count, scratch, nullptr);
        if (bytes == nullptr) break;
        lines += static_cast<std::size_t>(std::count(bytes, bytes + count, '\n'));
        at += count;
    }
    return lines;
}

// The white-space-delimited word around offset, for quoting: printable ASCII as it is,
// every other byte as \xNN, cut short with "..." when long.
std::string wordAround(const TextSource& source, std::size_t offset) {
    char scratch[describeBlock];
    std::size_t begin = offset;
    while (begin > 0) {
        const std::size_t count = std::min(describeBlock, begin);
        const char* bytes = source.view(begin - count, count, scratch, nullptr);
        if (bytes == nullptr) break;
        std::size_t back = count;
        while (back > 0 && !isSpace(bytes[back - 1])) --back;
        begin -= count - back;
        if (back > 0) break;
    }
    const std::size_t count = std::min(quotedLength + 1, source.size() - begin);
    const char* bytes = source.view(begin, count, scratch, nullptr);
    std::string word;
    if (bytes == nullptr) return word;
    for (const char* c = bytes; c < bytes + count && !isSpace(*c); ++c) {
        if (word.size() >= quotedLength) {
            word += "...";
            break;
        }
        if (*c >= 0x20 && *c < 0x7f && *c != '"' && *c != '\\') {
            word += *c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(*c));
            word += escaped;
        }
    }
    return word;
}

// Up to limit characters of the text from offset, as they are.
std::string textAt(const TextSource& source, std::size_t offset, std::size_t limit) {
    char scratch[64];
    const std::size_t count = std::min({limit, sizeof scratch, source.size() - offset});
    const char* bytes = source.view(offset, count, scratch, nullptr);
    return bytes == nullptr ? std::string() : std::string(bytes, count);
}

void describeStop(const TextSource& source, const Stop& stop, int count, std::size_t taken,
                  LoadFailure* failure) {
    if (failure == nullptr || stop.kind == StopKind::unread) return;
    try {
        switch (stop.kind) {
            case StopKind::end:
            case StopKind::none:
            case StopKind::unread:
                failure->set("%d vertices announced, the data ends after %zu", count,
                             taken / valuesPerVertex);
                break;
            case StopKind::notANumber:
                failure->set("line %zu: expected a number, found \"%s\"", lineOf(source, stop.at),
                             wordAround(source, stop.at).c_str());
                break;
            case StopKind::outOfRange:
                failure->set("line %zu: \"%s\" is beyond the range of a float",
                             lineOf(source, stop.at), wordAround(source, stop.at).c_str());
                break;
        }
    } catch (const std::bad_alloc&) {
        failure->set("vertex %zu of %d is malformed", taken / valuesPerVertex + 1, count);
    }
}

// The count and where the values start, read as extraction reads them.
struct Header {
    int count = 0;
    std::size_t values = 0;
};

// The count as `stream >> int` takes it: white space, an optional sign, digits. Any value
// an int cannot hold fails there, and any the storage cannot hold fails after, so a
// saturated value stands for all of them.
bool parseCount(const TextSource& source, Cursor& cursor, Header& header, LoadFailure* failure) {
    while (cursor.more() && isSpace(cursor.peek())) cursor.advance();
    const std::size_t start = cursor.offset();
    const bool atEnd = !cursor.more();
    bool negative = false;
    if (!atEnd && (cursor.peek() == '+' || cursor.peek() == '-')) {
        negative = cursor.peek() == '-';
        cursor.advance();
    }
    const std::size_t digits = cursor.offset();
    unsigned long long value = 0;
    for (; cursor.more() && isDigit(cursor.peek()); cursor.advance()) {
        value = std::min<unsigned long long>(
            value * 10 + static_cast<unsigned>(cursor.peek() - '0'), vertexCountLimit);
    }
    if (failure == nullptr) {
        // Nothing to say: only whether it is a count.
    } else if (cursor.offset() == digits) {
        if (atEnd) {
            failure->set("the file ends before the vertex count");
        } else {
            failure->set("line %zu: expected the vertex count, found \"%s\"", lineOf(source, start),
                         wordAround(source, start).c_str());
        }
    } else if ((negative && value != 0) ||
               value >= static_cast<unsigned long long>(vertexCountLimit)) {
        const std::string shown =
            textAt(source, start, std::min<std::size_t>(cursor.offset() - start, 24));
        if (negative && value != 0) {
            failure->set("line %zu: the vertex count %s is negative", lineOf(source, start),
                         shown.c_str());
        } else {
            failure->set("line %zu: the vertex count %s is over the limit of %lld",
                         lineOf(source, start), shown.c_str(), vertexCountLimit - 1);
        }
    }
    if (cursor.offset() == digits) return false;
    if (negative && value != 0) return false;
    if (value >= static_cast<unsigned long long>(vertexCountLimit)) return false;
    header.count = static_cast<int>(value);
    return true;
}

// Past one character of the text as extraction saw it, where a CR LF pair is one.
bool takeCharacter(Cursor& cursor) {
    if (!cursor.more()) return false;
    const char c = cursor.peek();
    cursor.advance();
    if (c == '\r' && cursor.more() && cursor.peek() == '\n') cursor.advance();
    return true;
}

// Reads the heading from the text's first bytes on: a file that does not start as a mesh
// does is refused from them, and only a heading that goes on asks for more.
bool parseHeader(const TextSource& source, TextWindow& window, Header& header,
                 LoadFailure* failure) {
    if (!window.moveTo(0, failure)) return false;
    Cursor cursor(window, failure);
    // What the text itself is refused for; a failed read keeps its own reason instead.
    LoadFailure refusal;
    LoadFailure* const said = failure != nullptr ? &refusal : nullptr;
    bool read = cursor.skipPast(':');
    if (!read && said != nullptr) said->set("no ':' before the vertex count");
    read = read && parseCount(source, cursor, header, said);
    if (read && !cursor.skipPast(':')) {
        if (said != nullptr) said->set("no ':' after the vertex count");
        read = false;
    }
    // The heading's own line break and the blank line after it.
    if (read && (!takeCharacter(cursor) || !takeCharacter(cursor))) {
        if (said != nullptr) said->set("the file ends right after the second heading");
        read = false;
    }
    if (window.readFailed()) return false;
    if (!read) {
        if (failure != nullptr) *failure = refusal;
        return false;
    }
    header.values = cursor.offset();
    return true;
}

void clear(ModelData& model) {
    model.vertexCount = 0;
    model.vertices = VertexList{};
}

bool readModel(const TextSource& source, ModelData& model, LoadFailure* failure,
               const ModelReading& reading) {
    TextWindow window(source);
    Header header;
    if (!parseHeader(source, window, header, failure)) return false;

    const std::size_t wanted = static_cast<std::size_t>(header.count) * valuesPerVertex;
    const std::size_t length = source.size() - header.values;
    Stop stop;

    // A count the rest of the file could never hold is refused before any storage is
    // obtained, so a file claiming a hundred million vertices cannot ask for gigabytes.
    if (static_cast<std::size_t>(header.count) > (length + 1) / minimumCharsPerVertex) {
        const std::size_t taken = parseValues(window, header.values, wanted, {}, stop, failure);
        describeStop(source, stop, header.count, taken, failure);
        return false;
    }

    // Storage the values are parsed straight into, not filled first.
    VertexList vertices;
    try {
        vertices.resize(static_cast<std::size_t>(header.count));
    } catch (const std::bad_alloc&) {
        if (failure != nullptr) {
            failure->set("no memory for %d vertices (%zu bytes)", header.count,
                         static_cast<std::size_t>(header.count) * sizeof(ModelVertex));
        }
        return false;
    }
    const Destination destination{header.count > 0 ? vertices.data() : nullptr,
                                  reading.vFromBottom};

    const std::size_t threads = partsFor(length, reading.threads);
    bool parsed = false;
    if (threads >= 2 && wanted > 0) {
        // Given a number of threads, the text is cut into that many parts; left to its
        // size, a file is cut into parts of at most filePartSize.
        std::size_t partSize = (length + threads - 1) / threads;
        if (reading.threads == 0 && !source.inMemory()) partSize = std::min(partSize, filePartSize);
        parsed = parseInParts(source, header.values, std::max<std::size_t>(partSize, 1), wanted,
                              destination, threads);
        // Stopped between its parts for the end of the run: the one thread is not to read it all.
        if (!parsed && endRequest::wasAsked()) {
            if (failure != nullptr) failure->set("%s", endRequest::reason);
            return false;
        }
    }
    if (!parsed) {
        const std::size_t taken =
            parseValues(window, header.values, wanted, destination, stop, failure);
        if (taken < wanted) {
            describeStop(source, stop, header.count, taken, failure);
            return false;
        }
    }

    model.vertexCount = header.count;
    model.vertices = std::move(vertices);
    return true;
}

}  // namespace

bool parseModelText(std::string_view text, ModelData& model, LoadFailure* failure,
                    unsigned threads) {
    clear(model);
    return readModel(TextSource(text), model, failure, ModelReading{.threads = threads});
}

bool loadModelFile(const char* path, ModelData& model, LoadFailure* failure,
                   const ModelReading& reading) {
    clear(model);
    DataFile file;
    if (!file.open(path, failure)) return false;
    if (file.size() > SIZE_MAX - 1) {
        if (failure != nullptr) failure->set("the file is too large to read");
        return false;
    }
    ModelData read;
    if (!readModel(TextSource(file), read, failure, reading)) {
        return false;
    }
    // A close that fails may have lost what was read; the mesh is not trusted then.
    if (!file.close(failure)) return false;
    model = std::move(read);
    return true;
}
