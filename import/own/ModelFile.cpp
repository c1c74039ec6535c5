// Mesh file parsing: over text in memory, or straight from the file in parts that are
// released as soon as they are parsed, on several threads for a large mesh.
//
// The accepted language is that of the first reader, which folded CR LF pairs and then took
// the count with `stream >> int` and each value with `stream >> float` in the classic
// locale. Every rule of that extraction is kept here: which characters a number takes,
// where it stops, what is refused (a number cut inside its exponent, a value beyond a
// float, letters) and what is not (a leading '+', a value that underflows to a subnormal
// or to zero, anything after the last vertex).
#include "import/own/ModelFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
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

// A large file is read and parsed in parts of at most this size, each in a buffer of its
// thread's own, so the text never stands whole beside the vertices; small enough that the
// threads' parts together stay a small share of the vertex storage.
constexpr std::size_t filePartSize = std::size_t{4} << 20;
// A part is read this far past its end, so that the number it ends with is whole; a
// longer number sends the read to one thread, which knows every case.
constexpr std::size_t partOverlap = 256;
// What one thread reads a file through at a time: the heading and a small mesh whole.
constexpr std::size_t windowSize = std::size_t{64} << 10;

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

// Takes one number at p (not white space, before end) into value; returns where it ends,
// or null after saying in stop why there is none. Only the number's own characters and
// the one after them are looked at.
// Why a run of values stopped short.
enum class StopKind { none, end, notANumber, outOfRange, unread };

// Where it stopped, as an offset into the text (notANumber, outOfRange: the offending
// characters).
struct Stop {
    StopKind kind = StopKind::none;
    std::uint64_t at = 0;
};

const char* takeNumber(const char* p, const char* end, float& value, StopKind& stop) {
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
        stop = StopKind::notANumber;
        return nullptr;
    }
    if (convert(p, numberStop, value) != Conversion::ok) {
        stop = StopKind::outOfRange;
        return nullptr;
    }
    return numberStop;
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

// What becomes of the values read: only checked, stored as written, or stored with each v
// turned over (1 - v), as GL counts v from the picture's bottom row.
enum class Store { checkOnly, asWritten, vFromBottom };

// Where the values go: vertex after vertex.
struct Destination {
    ModelVertex* vertices = nullptr;  // null: the values are only checked
    bool vFromBottom = false;

    Store store() const {
        if (vertices == nullptr) return Store::checkOnly;
        return vFromBottom ? Store::vFromBottom : Store::asWritten;
    }
};

// Decided when compiled, so the loops that store every value test nothing more for it.
template <Store store>
void put(ModelVertex* vertices, std::size_t index, float value) {
    if constexpr (store != Store::checkOnly) {
        const std::size_t field = index % valuesPerVertex;
        if constexpr (store == Store::vFromBottom) {
            if (field == 4) value = 1.0f - value;
        }
        vertices[index / valuesPerVertex].*vertexFields[field] = value;
    }
}

// Calls work.template operator()<store>() for the destination's way of storing.
template <typename Work>
auto byStore(const Destination& destination, const Work& work) {
    switch (destination.store()) {
        case Store::checkOnly:
            return work.template operator()<Store::checkOnly>();
        case Store::vFromBottom:
            return work.template operator()<Store::vFromBottom>();
        case Store::asWritten:
            break;
    }
    return work.template operator()<Store::asWritten>();
}

// The text, in memory or in a file, read by offset; a file's bytes are read as they are
// asked for, so no more of it is held than its reader holds at once.
class TextSource {
public:
    explicit TextSource(std::string_view text) : text(text), textSize(text.size()) {}
    explicit TextSource(const DataFile& file)
        : file(&file), textSize(static_cast<std::size_t>(file.size())) {}

    std::size_t size() const { return textSize; }
    bool inMemory() const { return file == nullptr; }

    // Bytes [offset, offset + count): in place for text in memory, read into scratch
    // (which holds count bytes) for a file. Null when the read fails, failure saying why.
    const char* view(std::size_t offset, std::size_t count, char* scratch,
                     LoadFailure* failure) const {
        if (file == nullptr) return text.data() + offset;
        if (count == 0) return scratch;
        return file->readAt(scratch, count, offset, failure) ? scratch : nullptr;
    }

private:
    std::string_view text;
    const DataFile* file = nullptr;
    std::size_t textSize = 0;
};

// The stretch of the text one thread reads through: all of it for text in memory, a
// buffer's worth at a time for a file, moved on as the reading goes.
class TextWindow {
public:
    explicit TextWindow(const TextSource& source) : source(source) {}

    // Holds the text from offset on, as much as the buffer takes; grown twice over when
    // it already started there, so a number longer than the buffer still fits. False
    // when the read fails (failure says why) or no memory is left for the buffer.
    bool moveTo(std::size_t offset, LoadFailure* failure) {
        if (source.inMemory()) {
            bytes = source.view(0, 0, nullptr, nullptr);
            start = 0;
            length = source.size();
            return true;
        }
        const std::size_t left = source.size() - offset;
        std::size_t wanted = std::max<std::size_t>(1, std::min(left, windowSize));
        if (offset == start && length == capacity && capacity > 0) {
            wanted = std::min(left, capacity > SIZE_MAX / 2 ? SIZE_MAX : capacity * 2);
        }
        if (wanted > capacity && !grow(wanted, failure)) return false;
        const std::size_t count = std::min(left, capacity);
        if (!source.view(offset, count, buffer.get(), failure)) {
            failed = true;
            return false;
        }
        bytes = buffer.get();
        start = offset;
        length = count;
        return true;
    }

    const char* begin() const { return bytes; }
    const char* end() const { return bytes + length; }
    std::size_t offsetOf(const char* p) const {
        return start + static_cast<std::size_t>(p - bytes);
    }
    bool reachesEnd() const { return start + length == source.size(); }
    bool readFailed() const { return failed; }

private:
    bool grow(std::size_t wanted, LoadFailure* failure) {
        std::unique_ptr<char[]> larger(new (std::nothrow) char[wanted]);
        if (!larger) {
            if (failure != nullptr) {
                if (wanted == source.size()) {
                    failure->set("no memory to read its %zu bytes", wanted);
                } else {
                    failure->set("no memory for a %zu-byte buffer to read it through", wanted);
                }
            }
            failed = true;
            return false;
        }
        buffer = std::move(larger);
        capacity = wanted;
        length = 0;
        return true;
    }

    const TextSource& source;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    const char* bytes = nullptr;
    std::size_t start = 0;
    std::size_t length = 0;
    bool failed = false;
};

// One character at a time through a window, for the heading. A read that fails ends the
// text there, and readFailure (when given) says why.
class Cursor {
public:
    Cursor(TextWindow& window, LoadFailure* readFailure)
        : window(window), readFailure(readFailure), p(window.begin()) {}

    // Whether a character is left, reading on where the window ends.
    bool more() {
        if (p < window.end()) return true;
        if (window.reachesEnd() || window.readFailed()) return false;
        if (!window.moveTo(window.offsetOf(p), readFailure)) return false;
        p = window.begin();
        return p < window.end();
    }
    char peek() const { return *p; }
    void advance() { ++p; }
    std::size_t offset() const { return window.offsetOf(p); }

    // Past the next c, reading on as far as it takes; false when there is none.
    bool skipPast(char c) {
        while (more()) {
            const auto* found = static_cast<const char*>(
                std::memchr(p, c, static_cast<std::size_t>(window.end() - p)));
            if (found != nullptr) {
                p = found + 1;
                return true;
            }
            p = window.end();
        }
        return false;
    }

private:
    TextWindow& window;
    LoadFailure* readFailure;
    const char* p;
};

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

constexpr bool isNumberCharacter(char c) {
    return isDigit(c) || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
}

// Parses up to wanted values from offset on into destination, on this thread, reading on
// through the window as it goes. Returns how many were taken before a stop. Every case of
// the language is decided here; a number is only taken once its characters and the one
// after them are in the window (or the text ends), so where the window ends never shows.
template <Store store>
std::size_t parseValuesAs(TextWindow& window, std::size_t offset, std::size_t wanted,
                          ModelVertex* vertices, Stop& stop, LoadFailure* failure) {
    std::size_t taken = 0;
    if (wanted > 0 &&
        (window.offsetOf(window.begin()) > offset || offset >= window.offsetOf(window.end()))) {
        if (!window.moveTo(offset, failure)) {
            stop = {StopKind::unread, offset};
            return taken;
        }
    }
    const char* p = window.begin() + (offset - window.offsetOf(window.begin()));
    while (taken < wanted) {
        const char* const end = window.end();
        const bool whole = window.reachesEnd();
        p = skipSpace(p, end);
        bool readOn = p == end && !whole;
        if (p < end && !whole) {
            const char* q = p;
            while (q < end && isNumberCharacter(*q)) ++q;
            readOn = q == end;
        }
        if (readOn) {
            if (!window.moveTo(window.offsetOf(p), failure)) {
                stop = {StopKind::unread, window.offsetOf(p)};
                return taken;
            }
            p = window.begin();
            continue;
        }
        if (p == end) {
            stop = {StopKind::end, window.offsetOf(p)};
            return taken;
        }
        float value = 0.0f;
        StopKind kind = StopKind::none;
        const char* const next = takeNumber(p, end, value, kind);
        if (next == nullptr) {
            stop = {kind, window.offsetOf(p)};
            return taken;
        }
        put<store>(vertices, taken, value);
        ++taken;
        p = next;
    }
    return taken;
}

// Parses the first wanted words of [p, end) into destination from value index first on,
// each word being exactly one number, and end falling at white space or the text's end.
// False when a word is anything else: the caller then reads the values on one thread.
template <Store store>
bool parseWordsAs(const char* p, const char* end, std::size_t wanted, ModelVertex* vertices,
                  std::size_t first) {
    for (std::size_t word = 0; word < wanted; ++word) {
        p = skipSpace(p, end);
        if (p == end) return false;
        float value = 0.0f;
        StopKind kind = StopKind::none;
        p = takeNumber(p, end, value, kind);
        if (p == nullptr || (p < end && !isSpace(*p))) return false;
        put<store>(vertices, first + word, value);
    }
    return true;
}

std::size_t parseValues(TextWindow& window, std::size_t offset, std::size_t wanted,
                        const Destination& destination, Stop& stop, LoadFailure* failure) {
    return byStore(destination, [&]<Store store>() {
        return parseValuesAs<store>(window, offset, wanted, destination.vertices, stop, failure);
    });
}

bool parseWords(const char* p, const char* end, std::size_t wanted, const Destination& destination,
                std::size_t first) {
    return byStore(destination, [&]<Store store>() {
        return parseWordsAs<store>(p, end, wanted, destination.vertices, first);
    });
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

std::size_t partsFor(std::size_t length, unsigned threads) {
    if (threads > 0) return threads;
    const std::size_t byLength = length / bytesPerThread;
    if (byLength < 2) return 1;
    const unsigned available = usableProcessors();
    return std::min<std::size_t>({byLength, available, maximumThreads});
}

// The values on several threads, in parts of the text cut at fixed offsets. A part owns
// the words that start in it; each thread takes the next part, reads it (with a little
// more, so its last word is whole), counts its words, learns from the part before where
// its values go, passes on where the next part's go, and parses into place. Reading and
// parsing overlap, and a thread's buffer is used again for its next part.
//
// A well-formed mesh has one number a word; a text where that does not hold (two numbers
// run together, a word longer than the overlap, a stop before the last vertex) returns
// false, and the caller reads it on one thread, which also says where it stopped.
class PartedParse {
public:
    PartedParse(const TextSource& source, std::size_t begin, std::size_t partSize,
                std::size_t wanted, const Destination& destination)
        : source(source),
          begin(begin),
          partSize(partSize),
          parts((source.size() - begin + partSize - 1) / partSize),
          wanted(wanted),
          destination(destination) {}

    bool run(std::size_t threads) {
        try {
            firstValue.assign(parts + 1, 0);
            known.assign(parts + 1, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        known[0] = 1;
        runParts(std::min(threads, parts), [this](std::size_t) { work(); });
        if (failed) return false;
        std::lock_guard<std::mutex> lock(mutex);
        return enough;
    }

private:
    void work() {
        std::unique_ptr<char[]> buffer;
        if (!source.inMemory()) {
            buffer.reset(new (std::nothrow) char[partSize + partOverlap + 1]);
            if (!buffer) return fail();
        }
        for (;;) {
            std::size_t part;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (failed || enough || nextPart == parts) return;
                part = nextPart++;
            }
            if (!parsePart(part, buffer.get())) return fail();
        }
    }

    bool parsePart(std::size_t part, char* buffer) {
        // [from, to) is the part; one character before it says whether a word runs into
        // it, and what is read after it lets its last word end.
        const std::size_t from = begin + part * partSize;
        const std::size_t to = std::min(source.size(), from + partSize);
        const std::size_t readFrom = part == 0 ? from : from - 1;
        const std::size_t readTo =
            source.inMemory() ? source.size() : std::min(source.size(), to + partOverlap);
        const char* const bytes = source.view(readFrom, readTo - readFrom, buffer, nullptr);
        if (bytes == nullptr) return false;
        const char* const partBegin = bytes + (from - readFrom);
        const char* const partEnd = bytes + (to - readFrom);
        const char* const readEnd = bytes + (readTo - readFrom);

        // Its words, without one that started before it.
        const bool runsIn = part > 0 && !isSpace(partBegin[-1]);
        const std::size_t words =
            countWords(part == 0 ? partBegin : partBegin - 1, partEnd) - (runsIn ? 1 : 0);
        const char* ownedBegin = partBegin;
        if (runsIn) {
            while (ownedBegin < partEnd && !isSpace(*ownedBegin)) ++ownedBegin;
        }
        const char* ownedEnd = partEnd;
        if (!isSpace(partEnd[-1])) {
            while (ownedEnd < readEnd && !isSpace(*ownedEnd)) ++ownedEnd;
        }
        if (ownedEnd == readEnd && readTo < source.size()) return false;

        std::size_t first;
        {
            std::unique_lock<std::mutex> lock(mutex);
            ready.wait(lock, [&] { return known[part] || failed; });
            if (failed) return true;
            first = firstValue[part];
            firstValue[part + 1] = first + words;
            known[part + 1] = 1;
            if (first + words >= wanted) enough = true;
        }
        ready.notify_all();
        if (first >= wanted) return true;
        const std::size_t share = std::min(words, wanted - first);
        return parseWords(ownedBegin, ownedEnd, share, destination, first);
    }

    void fail() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            failed = true;
        }
        ready.notify_all();
    }

    const TextSource& source;
    const std::size_t begin;
    const std::size_t partSize;
    const std::size_t parts;
    const std::size_t wanted;
    const Destination destination;

    std::mutex mutex;
    std::condition_variable ready;
    std::vector<std::size_t> firstValue;  // of each part, once known
    std::vector<char> known;
    std::size_t nextPart = 0;
    bool enough = false;  // the parts so far hold every value wanted
    bool failed = false;
};

void clear(ModelData& model) {
    model.vertexCount = 0;
    model.vertices.reset();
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
    const Destination destination{vertices.get(), reading.vFromBottom};

    const std::size_t threads = partsFor(length, reading.threads);
    bool parsed = false;
    if (threads >= 2 && wanted > 0) {
        // Given a number of threads, the text is cut into that many parts; left to its
        // size, a file is cut into parts of at most filePartSize.
        std::size_t partSize = (length + threads - 1) / threads;
        if (reading.threads == 0 && !source.inMemory()) partSize = std::min(partSize, filePartSize);
        parsed = PartedParse(source, header.values, std::max<std::size_t>(partSize, 1), wanted,
                             destination)
                     .run(threads);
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
