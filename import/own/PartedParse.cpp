// Splitting the mesh text's values over threads: a part each, its words counted, its
// values' place passed on from the part before.
#include "import/own/PartedParse.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "import/PartThreads.h"
#include "import/own/MeshNumberGrammar.h"
#include "import/own/TextWindow.h"
#include "platform/EndRequest.h"
#include "platform/Processors.h"

namespace meshText {

namespace {

// Below this much value text one thread parses about as fast as several can be started
// and joined (measured: at 0.5 MB two threads gain nothing, at 1 MB they take 13 % off);
// threads start at twice this, one more for each further part of this size.
constexpr std::size_t bytesPerThread = std::size_t{1} << 20;
constexpr unsigned maximumThreads = 8;

// A part is read this far past its end, so that the number it ends with is whole; a
// longer number sends the read to one thread, which knows every case.
constexpr std::size_t partOverlap = 256;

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
            // Between parts, whether the run was asked to end: the caller then says so.
            if (endRequest::wasAsked()) return fail();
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

}  // namespace

std::size_t partsFor(std::size_t length, unsigned threads) {
    if (threads > 0) return threads;
    const std::size_t byLength = length / bytesPerThread;
    if (byLength < 2) return 1;
    const unsigned available = usableProcessors();
    return std::min<std::size_t>({byLength, available, maximumThreads});
}

bool parseInParts(const TextSource& source, std::size_t begin, std::size_t partSize,
                  std::size_t wanted, const Destination& destination, std::size_t threads) {
    return PartedParse(source, begin, partSize, wanted, destination).run(threads);
}

}  // namespace meshText
