// Differential fuzz target for the mesh file reader: whatever the bytes, it must accept or
// refuse them as the first, stream-based reader did and read the same bits, on one thread
// and split over several, and every refusal must say why.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "import/own/ModelFile.h"
#include "platform/LoadFailure.h"
#include "tests/oracle/StreamModelReader.h"

namespace {

// Loaded before each read, so a refusal is seen to leave nothing of it behind.
constexpr std::string_view earlierModel = "Vertex Count: 1\n\nData:\n\n1 2 3 4 5 6 7 8\n";

// The index of the first value that differs bit for bit, or -1 when none does; the counts
// are already known to match.
long firstDifferentValue(const ModelData& a, const ModelData& b) {
    const std::size_t values = static_cast<std::size_t>(a.vertexCount) * 8;
    const float* const av = a.vertexCount > 0 ? &a.vertices[0].x : nullptr;
    const float* const bv = b.vertexCount > 0 ? &b.vertices[0].x : nullptr;
    for (std::size_t i = 0; i < values; ++i) {
        if (std::memcmp(&av[i], &bv[i], sizeof(float)) != 0) return static_cast<long>(i);
    }
    return -1;
}

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Reads the bytes as the program's reader, with threads (and a failure to fill, or none as
// the program itself calls it), and holds it to the stream reader's result.
void checkAgainstStream(std::string_view bytes, bool expectedLoaded, const ModelData& expected,
                        unsigned threads, bool withFailure) {
    ModelData model;
    fuzzCheck(parseModelText(earlierModel, model), "the earlier model loads");
    LoadFailure failure;
    const bool loaded = parseModelText(bytes, model, withFailure ? &failure : nullptr, threads);

    if (loaded != expectedLoaded) {
        std::fprintf(stderr, "fuzz: threads %u: the stream reader %s, this one %s: %s\n", threads,
                     expectedLoaded ? "accepts" : "refuses", loaded ? "accepts" : "refuses",
                     failure.text());
        fuzzFail("accepted or refused unlike the stream reader");
    }
    if (!loaded) {
        fuzzCheck(model.vertexCount == 0 && model.vertices.empty(),
                  "a refusal left a mesh behind");
        fuzzCheck(!withFailure || !failure.empty(), "a refusal without a reason");
        return;
    }
    if (model.vertexCount != expected.vertexCount) {
        std::fprintf(stderr, "fuzz: threads %u: %d vertices, the stream reader read %d\n", threads,
                     model.vertexCount, expected.vertexCount);
        fuzzFail("a vertex count unlike the stream reader's");
    }
    const long different = firstDifferentValue(model, expected);
    if (different >= 0) {
        const float got = (&model.vertices[0].x)[different];
        const float wanted = (&expected.vertices[0].x)[different];
        std::fprintf(stderr,
                     "fuzz: threads %u: value %ld is %a (0x%08x), the stream read %a (0x%08x)\n",
                     threads, different, static_cast<double>(got), bitsOf(got),
                     static_cast<double>(wanted), bitsOf(wanted));
        fuzzFail("a value unlike the stream reader's, bit for bit");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    ModelData expected;
    const bool expectedLoaded = oracle::streamParseModelText(bytes, expected);

    // The input's length picks the split, so every change of length the fuzzer makes tries
    // another, and the corpus stays plain mesh files.
    const unsigned split = 2 + static_cast<unsigned>(size % 4);
    checkAgainstStream(bytes, expectedLoaded, expected, 1, true);
    checkAgainstStream(bytes, expectedLoaded, expected, split, true);
    checkAgainstStream(bytes, expectedLoaded, expected, 0, false);
    return 0;
}
