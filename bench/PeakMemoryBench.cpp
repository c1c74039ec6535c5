// How much memory each load needs at its peak, each measured in a fresh process
// (torvex_bench_peak) so no earlier load's freed storage hides any of it. One run each: the
// figure is a count of resident pages, not a time, so repeating it adds little.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/BenchLoads.h"
#include "bench/BenchSetup.h"
#include "bench/ChildProcess.h"
#include "bench/Clocks.h"
#include "tools/BenchDataGenerator.h"

namespace {

// Each mesh vertex is eight floats in memory.
constexpr double vertexBytes = 32;

void registerPeak(const std::string& probe, const char* kind, const char* sizeName,
                  const Load& load, const std::string& path, double vertexCount) {
    const std::string name = std::string("peak/") + kind + "/" + sizeName + "/" + load.name;
    const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
    benchmark::RegisterBenchmark(name.c_str(), [=, &load](benchmark::State& state) {
        double peak = 0;
        for (auto _ : state) {
            ChildRequest request;
            request.program = probe;
            request.arguments = {kind, load.name, path};
            ChildResult result;
            if (!runChild(request, result)) {
                state.SkipWithError(result.failure.c_str());
                break;
            }
            peak = static_cast<double>(result.values["peak_bytes"] - result.values["baseline_bytes"]);
            state.SetIterationTime(static_cast<double>(monotonicNs() - result.startedNs) * 1e-9);
        }
        const double data = vertexCount * vertexBytes;
        state.counters["peak_bytes"] = peak;
        state.counters["file_bytes"] = fileBytes;
        state.counters["peak/file"] = peak / fileBytes;
        if (vertexCount > 0) {
            state.counters["vertex_bytes"] = data;
            state.counters["peak/(file+vertices)"] = peak / (fileBytes + data);
            state.counters["peak/(file+2*vertices)"] = peak / (fileBytes + 2 * data);
        }
    })->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

void registerPeakMemoryBenchmarks(const BenchSetup& setup) {
    const std::string probe = setup.programDirectory + "/torvex_bench_peak";
    for (const benchData::MeshSize& size : benchData::meshSizes) {
        const std::string path = setup.dataDirectory + "/" + benchData::meshFileName(size);
        for (const Load& load : meshLoads()) {
            registerPeak(probe, "mesh", size.name, load, path, size.vertexCount);
        }
    }
    for (const benchData::TextureSize& size : benchData::textureSizes) {
        const std::string path = setup.dataDirectory + "/" + benchData::textureFileName(size);
        for (const Load& load : textureLoads()) {
            registerPeak(probe, "texture", size.name, load, path, 0);
        }
    }
}
