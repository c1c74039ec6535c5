// Mesh file parsing in place over the file's bytes, on several threads for a large mesh.
//
// The accepted language is that of the first reader, which folded CR LF pairs and then took
// the count with `stream >> int` and each value with `stream >> float` in the classic
// locale. Every rule of that extraction is kept here: which characters a number takes,
// where it stops, what is refused (a number cut inside its exponent, a value beyond a
// float, letters) and what is not (a leading '+', a value that underflows to a subnormal
// or to zero, anything after the last vertex).
#include "scene/ModelFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "platform/DataFile.h"
#include "platform/LoadFailure.h"
#include "platform/Processors.h"
#include "platform/crt.h"

namespace {

constexpr std::size_t valuesPerVertex = 8;

// Eight values take at least 16 characters: a one-digit value, then each further value a
// separator (white space, or the sign or point that starts it) and a digit; the file's
// very last value may end the file.
constexpr std::size_t minimumCharsPerVertex = 16;

// Below this much value text one thread parses about as fast as several can be started
// and joined (measured: at 0.5 MB two threads gain nothing, at 1 MB they take 13 % off);
// threads start at twice this, one more for each further part of this size.
constexpr std::size_t bytesPerThread = std::size_t{1} << 20;
constexpr unsigned maximumThreads = 8;

// What the words of a failure quote of the file, at most.
constexpr std::size_t quotedLength = 40;

constexpr float ModelVertex::*const vertexFields[valuesPerVertex] = {
    &ModelVertex::x,  &ModelVertex::y,  &ModelVertex::z,  &ModelVertex::tu,
    &ModelVertex::tv, &ModelVertex::nx, &ModelVertex::ny, &ModelVertex::nz,
};

// The classic locale's white space, which extraction skips before a number.
constexpr bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* skipSpace(const char* p, const char* end) {
    while (p < end && isSpace(*p)) ++p;
    return p;
}

// The end of the characters float extraction takes from p (not white space): an optional
// sign, digits with at most one point, and an exponent once a digit has been seen. Null
// when what it takes is no number: no digit before the exponent, or an exponent cut short
// ("1e", "2.5E-"), which extraction takes whole and then refuses.
const char* numberEnd(const char* p, const char* end) {
    if (p < end && (*p == '+' || *p == '-')) ++p;
    bool digits = false;
    while (p < end && isDigit(*p)) ++p, digits = true;
    if (p < end && *p == '.') {
        ++p;
        while (p < end && isDigit(*p)) ++p, digits = true;
    }
    if (!digits) return nullptr;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < end && (*q == '+' || *q == '-')) ++q;
        if (q == end || !isDigit(*q)) return nullptr;
        while (q < end && isDigit(*q)) ++q;
        p = q;
    }
    return p;
}

enum class Conversion { ok, outOfRange };

// The value of a number numberEnd found, [begin, end). Rounds as extraction's strtof does,
// which keeps an underflow (a subnormal, or zero) and refuses an overflow.
Conversion convert(const char* begin, const char* end, float& value) {
    if (*begin == '+') ++begin;  // from_chars takes no '+'
    const std::from_chars_result result = std::from_chars(begin, end, value);
    if (result.ec == std::errc{} && result.ptr == end) return Conversion::ok;

    // Out of range is rare: decide it as strtof in the classic locale does (extraction's
    // own conversion), on a terminated copy.
    std::string copy;
    try {
        copy.assign(begin, end);
    } catch (const std::bad_alloc&) {
        return Conversion::outOfRange;
    }
    char* stop = nullptr;
    value = strtofClassic(copy.c_str(), &stop);
    if (stop != copy.c_str() + copy.size()) return Conversion::outOfRange;
    if (value == HUGE_VALF || value == -HUGE_VALF) return Conversion::outOfRange;
    return Conversion::ok;
}

void setValue(ModelVertex* vertices, std::size_t index, float value) {
    vertices[index / valuesPerVertex].*vertexFields[index % valuesPerVertex] = value;
}

// Where a run of values stopped short, if it did.
struct Stop {
    enum Kind { none, end, notANumber, outOfRange } kind = none;
    const char* at = nullptr;  // the offending characters (notANumber, outOfRange)
};

// Takes one number at p (not white space, before end) into value; returns where it ends,
// or null after saying in stop why there is none.
const char* takeNumber(const char* p, const char* end, float& value, Stop& stop) {
    // Nearly every number starts with a digit or a minus and ends at white space; then
    // from_chars takes exactly what extraction takes, and its value is the same. A '-'
    // must be followed by a digit or a point, or from_chars would take "-inf".
    if (isDigit(*p) || (*p == '-' && p + 1 < end && (isDigit(p[1]) || p[1] == '.'))) {
        const std::from_chars_result result = std::from_chars(p, end, value);
        if (result.ec == std::errc{} && (result.ptr == end || isSpace(*result.ptr))) {
            return result.ptr;
        }
    }
    const char* const numberStop = numberEnd(p, end);
    if (numberStop == nullptr) {
        stop = {Stop::notANumber, p};
        return nullptr;
    }
    if (convert(p, numberStop, value) != Conversion::ok) {
        stop = {Stop::outOfRange, p};
        return nullptr;
    }
    return numberStop;
}

// Parses up to wanted values from [p, end) into vertices (or only checks them when
// vertices is null). Returns how many were taken before a stop.
std::size_t parseValues(const char* p, const char* end, std::size_t wanted, ModelVertex* vertices,
                        Stop& stop) {
    std::size_t taken = 0;
    while (taken < wanted) {
        p = skipSpace(p, end);
        if (p == end) {
            stop = {Stop::end, p};
            return taken;
        }
        float value = 0.0f;
        p = takeNumber(p, end, value, stop);
        if (p == nullptr) return taken;
        if (vertices != nullptr) setValue(vertices, taken, value);
        ++taken;
    }
    return taken;
}

#if defined(__SSE2__) || defined(_M_X64)
// 0xFF in each lane whose character is white space.
__m128i spaceLanes(__m128i bytes) {
    const __m128i fromTab = _mm_sub_epi8(bytes, _mm_set1_epi8('\t'));
    const __m128i controls =  // '\t' to '\r'
        _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8('\r' - '\t')), fromTab);
    return _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), controls);
}
#endif

// The words (runs of characters between white space) that start in [begin, end); the
// character before begin, if any, is white space. A word starts where a character that
// is not white space follows one that is: sixteen characters at a time where the
// processor has SSE2 (every x86-64 does), each lane counting its own starts.
std::size_t countWords(const char* begin, const char* end) {
    if (begin == end) return 0;
    std::size_t words = isSpace(*begin) ? 0 : 1;
    const char* p = begin + 1;  // from here on p[-1] is inside the text
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i zero = _mm_setzero_si128();
    __m128i totals = zero;
    while (end - p >= 16) {
        // A lane's count is a byte: it is added up before it can pass 255.
        __m128i counts = zero;
        for (int block = 0; block < 255 && end - p >= 16; ++block, p += 16) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
            const __m128i starts = _mm_andnot_si128(spaceLanes(here), spaceLanes(before));
            counts = _mm_sub_epi8(counts, starts);  // each start is -1
        }
        totals = _mm_add_epi64(totals, _mm_sad_epu8(counts, zero));
    }
    alignas(16) std::uint64_t sums[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), totals);
    words += static_cast<std::size_t>(sums[0] + sums[1]);
#endif
    for (; p < end; ++p) words += static_cast<std::size_t>(isSpace(p[-1]) && !isSpace(*p));
    return words;
}

// Parses the first wanted words of [p, end) into vertices from value index first on,
// each word being exactly one number. False when a word is anything else: the caller
// then reads the values on one thread, which knows every other case.
bool parseWords(const char* p, const char* end, std::size_t wanted, ModelVertex* vertices,
                std::size_t first) {
    for (std::size_t word = 0; word < wanted; ++word) {
        p = skipSpace(p, end);
        if (p == end) return false;
        float value = 0.0f;
        Stop stop;
        p = takeNumber(p, end, value, stop);
        if (p == nullptr || (p < end && !isSpace(*p))) return false;
        setValue(vertices, first + word, value);
    }
    return true;
}

// Runs work(0) ... work(parts - 1), each part on a thread of its own where one can be had
// and on this thread otherwise; returns when all are done.
template <typename Work>
void runParts(std::size_t parts, const Work& work) {
    std::vector<std::thread> threads;
    std::size_t started = 0;
    try {
        threads.reserve(parts - 1);
        for (; started + 1 < parts; ++started) threads.emplace_back(work, started + 1);
    } catch (...) {
        // No thread (or no room to keep one): the parts not started run here.
    }
    work(0);
    for (std::size_t part = started + 1; part < parts; ++part) work(part);
    for (std::thread& thread : threads) thread.join();
}

// The line (from 1) that position is on, in the file as stored: one per LF, so a CR LF
// pair is one line break.
std::size_t lineOf(std::string_view text, const char* position) {
    const std::size_t offset = static_cast<std::size_t>(position - text.data());
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// The white-space-delimited word around position, for quoting: printable ASCII as it is,
// every other byte as \xNN, cut short with "..." when long.
std::string wordAround(std::string_view text, const char* position) {
    const char* begin = position;
    while (begin > text.data() && !isSpace(begin[-1])) --begin;
    const char* end = position;
    while (end < text.data() + text.size() && !isSpace(*end)) ++end;

    std::string word;
    for (const char* c = begin; c < end; ++c) {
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

void describeStop(std::string_view text, const Stop& stop, int count, std::size_t taken,
                  LoadFailure* failure) {
    if (failure == nullptr) return;
    try {
        switch (stop.kind) {
            case Stop::end:
            case Stop::none:
                failure->set("%d vertices announced, the data ends after %zu", count,
                             taken / valuesPerVertex);
                break;
            case Stop::notANumber:
                failure->set("line %zu: expected a number, found \"%s\"", lineOf(text, stop.at),
                             wordAround(text, stop.at).c_str());
                break;
            case Stop::outOfRange:
                failure->set("line %zu: \"%s\" is beyond the range of a float",
                             lineOf(text, stop.at), wordAround(text, stop.at).c_str());
                break;
        }
    } catch (const std::bad_alloc&) {
        failure->set("vertex %zu of %d is malformed", taken / valuesPerVertex + 1, count);
    }
}

// The count and where the values start, read as extraction reads them.
struct Header {
    int count = 0;
    const char* values = nullptr;
};

// The count as `stream >> int` takes it: white space, an optional sign, digits. Any value
// an int cannot hold fails there, and any the storage cannot hold fails after, so a
// saturated value stands for all of them.
bool parseCount(std::string_view text, const char*& p, Header& header, LoadFailure* failure) {
    const char* const end = text.data() + text.size();
    p = skipSpace(p, end);
    const char* const start = p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const char* const digits = p;
    unsigned long long value = 0;
    for (; p < end && isDigit(*p); ++p) {
        value = std::min<unsigned long long>(value * 10 + static_cast<unsigned>(*p - '0'),
                                             vertexCountLimit);
    }
    if (p == digits) {
        if (failure != nullptr) {
            if (start == end) {
                failure->set("the file ends before the vertex count");
            } else {
                failure->set("line %zu: expected the vertex count, found \"%s\"",
                             lineOf(text, start), wordAround(text, start).c_str());
            }
        }
        return false;
    }
    const int shown = static_cast<int>(std::min(p - start, std::ptrdiff_t{24}));
    if (negative && value != 0) {
        if (failure != nullptr) {
            failure->set("line %zu: the vertex count %.*s is negative", lineOf(text, start), shown,
                         start);
        }
        return false;
    }
    if (value >= static_cast<unsigned long long>(vertexCountLimit)) {
        if (failure != nullptr) {
            failure->set("line %zu: the vertex count %.*s is over the limit of %lld",
                         lineOf(text, start), shown, start, vertexCountLimit - 1);
        }
        return false;
    }
    header.count = static_cast<int>(value);
    return true;
}

// Past one character of the text as extraction saw it, where a CR LF pair is one.
bool takeCharacter(const char*& p, const char* end) {
    if (p == end) return false;
    if (*p == '\r' && p + 1 < end && p[1] == '\n') ++p;
    ++p;
    return true;
}

bool parseHeader(std::string_view text, Header& header, LoadFailure* failure) {
    const char* const end = text.data() + text.size();
    const char* p = static_cast<const char*>(std::memchr(text.data(), ':', text.size()));
    if (p == nullptr) {
        if (failure != nullptr) failure->set("no ':' before the vertex count");
        return false;
    }
    ++p;
    if (!parseCount(text, p, header, failure)) return false;

    p = static_cast<const char*>(std::memchr(p, ':', static_cast<std::size_t>(end - p)));
    if (p == nullptr) {
        if (failure != nullptr) failure->set("no ':' after the vertex count");
        return false;
    }
    ++p;
    // The heading's own line break and the blank line after it.
    if (!takeCharacter(p, end) || !takeCharacter(p, end)) {
        if (failure != nullptr) failure->set("the file ends right after the second heading");
        return false;
    }
    header.values = p;
    return true;
}

// The values' text cut into parts at white space, so that no number is split.
std::vector<const char*> partBoundaries(const char* begin, const char* end, std::size_t parts) {
    std::vector<const char*> bounds{begin};
    const std::size_t length = static_cast<std::size_t>(end - begin);
    for (std::size_t part = 1; part < parts; ++part) {
        const char* p = std::max(begin + length / parts * part, bounds.back());
        while (p < end && !isSpace(*p)) ++p;
        if (p == end) break;
        if (p > bounds.back()) bounds.push_back(p);
    }
    bounds.push_back(end);
    return bounds;
}

std::size_t partsFor(std::size_t length, unsigned threads) {
    if (threads > 0) return threads;
    const std::size_t byLength = length / bytesPerThread;
    if (byLength < 2) return 1;
    const unsigned available = usableProcessors();
    return std::min<std::size_t>({byLength, available, maximumThreads});
}

// The values on several threads. The text is cut into parts at white space; each part
// counts its words, the counts say where each part's values go, and each part parses
// into its place. A well-formed mesh has one number a word; a text where that does not
// hold (two numbers run together, or a stop before the last vertex) returns false, and
// the caller reads it on one thread, which also says where it stopped.
bool parseValuesInParts(const char* begin, const char* end, std::size_t parts, std::size_t wanted,
                        ModelVertex* vertices) {
    try {
        const std::vector<const char*> bounds = partBoundaries(begin, end, parts);
        parts = bounds.size() - 1;
        std::vector<std::size_t> words(parts, 0);
        runParts(parts, [&](std::size_t part) {
            words[part] = countWords(bounds[part], bounds[part + 1]);
        });

        std::vector<std::size_t> first(parts, 0);
        std::vector<std::size_t> share(parts, 0);
        std::size_t total = 0;
        for (std::size_t part = 0; part < parts && total < wanted; ++part) {
            first[part] = total;
            share[part] = std::min(words[part], wanted - total);
            total += share[part];
        }
        if (total < wanted) return false;

        std::vector<char> parsed(parts, 1);
        runParts(parts, [&](std::size_t part) {
            if (share[part] == 0) return;
            parsed[part] =
                parseWords(bounds[part], bounds[part + 1], share[part], vertices, first[part]);
        });
        return std::find(parsed.begin(), parsed.end(), 0) == parsed.end();
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The file's bytes in one read, or in parts read at once on several threads when the
// file is large enough for that to pay.
bool readWholeFile(const DataFile& file, char* text, std::size_t size, LoadFailure* failure) {
    const std::size_t parts = partsFor(size, 0);
    if (parts < 2) return file.readAt(text, size, 0, failure);
    std::vector<char> complete;
    std::vector<LoadFailure> failures;
    try {
        complete.assign(parts, 0);
        failures.resize(parts);
    } catch (const std::bad_alloc&) {
        return file.readAt(text, size, 0, failure);
    }
    runParts(parts, [&](std::size_t part) {
        const std::size_t begin = size / parts * part;
        const std::size_t end = part + 1 == parts ? size : size / parts * (part + 1);
        complete[part] = file.readAt(text + begin, end - begin, begin, &failures[part]);
    });
    for (std::size_t part = 0; part < parts; ++part) {
        if (complete[part]) continue;
        if (failure != nullptr) *failure = failures[part];
        return false;
    }
    return true;
}

void clear(ModelData& model) {
    model.vertexCount = 0;
    model.vertices.reset();
}

}  // namespace

bool parseModelText(std::string_view text, ModelData& model, LoadFailure* failure,
                    unsigned threads) {
    clear(model);
    Header header;
    if (!parseHeader(text, header, failure)) return false;

    const char* const end = text.data() + text.size();
    const std::size_t wanted = static_cast<std::size_t>(header.count) * valuesPerVertex;
    const std::size_t length = static_cast<std::size_t>(end - header.values);
    Stop stop;

    // A count the rest of the file could never hold is refused before any storage is
    // obtained, so a file claiming a hundred million vertices cannot ask for gigabytes.
    if (static_cast<std::size_t>(header.count) > (length + 1) / minimumCharsPerVertex) {
        const std::size_t taken = parseValues(header.values, end, wanted, nullptr, stop);
        describeStop(text, stop, header.count, taken, failure);
        return false;
    }

    std::unique_ptr<ModelVertex[]> vertices;
    if (header.count > 0) {
        vertices.reset(new (std::nothrow) ModelVertex[static_cast<std::size_t>(header.count)]);
        if (!vertices) {
            if (failure != nullptr) {
                failure->set("no memory for %d vertices (%zu bytes)", header.count,
                             static_cast<std::size_t>(header.count) * sizeof(ModelVertex));
            }
            return false;
        }
    }

    const std::size_t parts = partsFor(length, threads);
    if (parts < 2 || !parseValuesInParts(header.values, end, parts, wanted, vertices.get())) {
        const std::size_t taken = parseValues(header.values, end, wanted, vertices.get(), stop);
        if (taken < wanted) {
            describeStop(text, stop, header.count, taken, failure);
            return false;
        }
    }

    model.vertexCount = header.count;
    model.vertices = std::move(vertices);
    return true;
}

bool loadModelFile(const char* path, ModelData& model, LoadFailure* failure) {
    clear(model);
    DataFile file;
    if (!file.open(path, failure)) return false;
    if (file.size() > SIZE_MAX - 1) {
        if (failure != nullptr) failure->set("the file is too large to read");
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(file.size());
    // The text lives only while it is parsed: it is released before the caller makes
    // the GL copies of the vertices.
    std::unique_ptr<char[]> text(new (std::nothrow) char[size > 0 ? size : 1]);
    if (!text) {
        if (failure != nullptr) failure->set("no memory to read its %zu bytes", size);
        return false;
    }
    if (!readWholeFile(file, text.get(), size, failure) || !file.close(failure)) return false;
    return parseModelText(std::string_view(text.get(), size), model, failure);
}
