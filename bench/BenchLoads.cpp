// The loads behind every reading benchmark.
#include "bench/BenchLoads.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "bench/PlainReaders.h"
#include "import/own/ModelFile.h"
#include "import/own/TgaFile.h"
#include "tests/oracle/StreamModelReader.h"

namespace {

constexpr std::size_t pageSize = 4096;

bool readOnly(const char* path) {
    WholeFile file;
    if (!readWholeFile(path, file)) return false;
    benchmark::DoNotOptimize(file.bytes.get());
    return true;
}

// NOTE: where the buffer starts matters. On our AMD EPYC machines the kernel copies a file
// into a buffer 16 bytes past a page boundary, which is where a large new[] puts it, about
// 1.4 times slower than into one on the boundary (70 against 50 ms for 75 MB). This row is
// the same read into a page-aligned buffer: the fastest a single read gets.
bool readAligned(const char* path) {
    std::FILE* stream = std::fopen(path, "rb");
    if (!stream) return false;
    struct stat status;
    bool ok = fstat(fileno(stream), &status) == 0;
    if (ok) {
        const auto size = static_cast<std::size_t>(status.st_size);
        const std::size_t rounded = (size / pageSize + 1) * pageSize;
        std::unique_ptr<char, decltype(&std::free)> bytes(
            static_cast<char*>(std::aligned_alloc(pageSize, rounded)), &std::free);
        ok = bytes && std::fread(bytes.get(), 1, size, stream) == size;
        benchmark::DoNotOptimize(bytes.get());
    }
    std::fclose(stream);
    return ok;
}

bool readAndFromChars(const char* path) {
    WholeFile file;
    ModelData model;
    if (!readWholeFile(path, file) || !parsePlainModel(file.bytes.get(), file.size, model)) {
        return false;
    }
    benchmark::DoNotOptimize(model.vertices.data());
    return true;
}

// The same read as the baselines, so the difference is the parse alone.
template <unsigned threads>
bool readAndParse(const char* path) {
    WholeFile file;
    ModelData model;
    if (!readWholeFile(path, file) ||
        !parseModelText(std::string_view(file.bytes.get(), file.size), model, nullptr, threads)) {
        return false;
    }
    benchmark::DoNotOptimize(model.vertices.data());
    return true;
}

bool loadMesh(const char* path) {
    ModelData model;
    if (!loadModelFile(path, model)) return false;
    benchmark::DoNotOptimize(model.vertices.data());
    return true;
}

// The program's whole load, its own parallel read and parse included, with this thread and
// every thread it starts kept to (up to) four cores: the end-to-end figure of a four-core
// machine. The reader sizes its thread count from the processors it may use, so it starts
// at most four threads here.
bool loadMeshOnFourCores(const char* path) {
    cpu_set_t saved;
    if (sched_getaffinity(0, sizeof saved, &saved) != 0) return false;
    cpu_set_t four;
    CPU_ZERO(&four);
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 4; ++cpu) {
        if (!CPU_ISSET(cpu, &saved)) continue;
        CPU_SET(cpu, &four);
        ++kept;
    }
    if (sched_setaffinity(0, sizeof four, &four) != 0) return false;
    const bool loaded = loadMesh(path);
    sched_setaffinity(0, sizeof saved, &saved);
    return loaded;
}

// The first reader, on the stream library, for the factor the rewrite gained.
bool readAndStreamParse(const char* path) {
    WholeFile file;
    ModelData model;
    if (!readWholeFile(path, file) ||
        !oracle::streamParseModelText(std::string_view(file.bytes.get(), file.size), model)) {
        return false;
    }
    benchmark::DoNotOptimize(model.vertices.data());
    return true;
}

bool loadTexture(const char* path) {
    TgaImage image;
    if (!loadTgaFile(path, image)) return false;
    benchmark::DoNotOptimize(image.pixels.data());
    return true;
}

constexpr Load meshLoadRows[] = {
    {"read", readOnly},
    {"read-aligned", readAligned},
    {"read+from_chars", readAndFromChars},
    {"read+parse-1thread", readAndParse<1>},
    {"read+parse-4threads", readAndParse<4>},
    {"load", loadMesh},
    {"load-4cores", loadMeshOnFourCores},
    {"read+stream", readAndStreamParse},
};

constexpr Load textureLoadRows[] = {
    {"read", readOnly},
    {"read-aligned", readAligned},
    {"load", loadTexture},
};

}  // namespace

std::span<const Load> meshLoads() {
    return meshLoadRows;
}

std::span<const Load> textureLoads() {
    return textureLoadRows;
}

const Load* findLoad(std::span<const Load> loads, std::string_view name) {
    for (const Load& load : loads) {
        if (name == load.name) return &load;
    }
    return nullptr;
}
