// How long the readers take over meshes and textures of every size, against the plain
// baselines (bench/BenchLoads.h) run over the same files in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchLoads.h"
#include "bench/BenchSetup.h"
#include "bench/PlainReaders.h"
#include "import/own/ShaderSource.h"
#include "scene/SceneTexts.h"
#include "tools/BenchDataGenerator.h"

namespace {

// Long enough that the largest files are read a few times in each repetition.
constexpr double minimumSeconds = 1.0;

// The file's size is taken here, once, outside the timed loop; file_size throws when the file is
// missing, so the data must exist before registration. The lambda runs only later, when the
// benchmarks do: it holds its own copy of the path but a reference to the load, which must
// therefore outlive this call.
void registerLoad(const std::string& name, const Load& load, const std::string& path,
                  double vertexCount) {
    const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
    benchmark::RegisterBenchmark(
        name.c_str(),
        [&load, path, fileBytes, vertexCount](benchmark::State& state) {
            for (auto _ : state) {
                if (!load.run(path.c_str())) {
                    // The loop has to be left at once: SkipWithError marks the run as failed but
                    // does not end the iteration.
                    state.SkipWithError("the load failed");
                    break;
                }
            }
            // Gives the bytes-per-second column: 10 iterations over a 2,000,000-byte file count as
            // 20,000,000 bytes.
            state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
            state.counters["file_bytes"] = fileBytes;
            // Textures pass 0, which leaves this counter out of their rows.
            if (vertexCount > 0) state.counters["vertices"] = vertexCount;
        })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(minimumSeconds);
}

void BM_ShaderSource(benchmark::State& state) {
    for (auto _ : state) {
        // The array is owned here and freed at the end of each iteration, so its release is timed
        // too.
        std::unique_ptr<char[]> source(loadSourceFile(sceneText::vertexShaderFile));
        if (!source) {
            state.SkipWithError("cannot load the shader source");
            break;
        }
        // Keeps the compiler from dropping a load whose result is otherwise unused.
        benchmark::DoNotOptimize(source.get());
    }
}

// The baseline for BM_ShaderSource: the same file, only read into memory.
void BM_ShaderSourceRead(benchmark::State& state) {
    for (auto _ : state) {
        WholeFile file;
        if (!readWholeFile(sceneText::vertexShaderFile, file)) {
            state.SkipWithError("cannot read the shader source");
            break;
        }
        benchmark::DoNotOptimize(file.bytes.get());
    }
}

}  // namespace

void registerLoadBenchmarks(const BenchSetup& setup) {
    for (const benchData::MeshSize& size : benchData::meshSizes) {
        const std::string path = setup.dataDirectory + "/" + benchData::meshFileName(size);
        for (const Load& load : meshLoads()) {
            registerLoad(std::string("mesh/") + size.name + "/" + load.name, load, path,
                         size.vertexCount);
        }
    }
    for (const benchData::TextureSize& size : benchData::textureSizes) {
        const std::string path = setup.dataDirectory + "/" + benchData::textureFileName(size);
        for (const Load& load : textureLoads()) {
            // 0 stands for no vertex count.
            registerLoad(std::string("texture/") + size.name + "/" + load.name, load, path, 0);
        }
    }
    benchmark::RegisterBenchmark("shader/light.vs/read", BM_ShaderSourceRead)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("shader/light.vs/load", BM_ShaderSource)
        ->Unit(benchmark::kMicrosecond);
}
