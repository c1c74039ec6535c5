// Normals made for a sphere without them, of 1 M and 4 M triangles: makeNormals on one thread
// and on as many as it takes, against the hash maps it first made them through.
#include <benchmark/benchmark.h>

#include "import/ModelFinish.h"
#include "tests/oracle/MapNormals.h"
#include "tools/BenchModelGenerator.h"

namespace {

// The bench models' sphere as the GLB reader gives it, its normals not yet made.
const ImportedModel& sphereWithoutNormals(const benchModels::ModelSize& size) {
    static ImportedModel models[2];
    ImportedModel& model = models[size.rings > 500 ? 1 : 0];
    if (!model.vertices.empty()) return model;
    const benchModels::SphereBuffers sphere = benchModels::sphereBuffers(size);
    for (std::size_t v = 0; v < sphere.positions.size() / 3; ++v) {
        ModelVertex vertex{};
        vertex.x = sphere.positions[3 * v], vertex.y = sphere.positions[3 * v + 1];
        vertex.z = sphere.positions[3 * v + 2];
        vertex.tu = sphere.texcoords[2 * v], vertex.tv = sphere.texcoords[2 * v + 1];
        model.vertices.push_back(vertex);
    }
    model.indices.assign(sphere.indices.begin(), sphere.indices.end());
    model.parts = {
        {.firstIndex = 0, .indexCount = static_cast<std::uint32_t>(model.indices.size())}};
    return model;
}

constexpr benchModels::ModelSize sizes[] = {{"1m", 500}, {"4m", 1000}};

// threads: 0 for as many as makeNormals takes, -1 for the maps.
void madeNormals(benchmark::State& state, const benchModels::ModelSize& size, int threads) {
    const ImportedModel& source = sphereWithoutNormals(size);
    for (auto _ : state) {
        state.PauseTiming();
        ImportedModel model = source;
        state.ResumeTiming();
        const bool made =
            threads < 0
                ? oracle::makeNormalsThroughMaps(model, 60.0, NormalsMade::everywhere)
                : makeNormals(model, 60.0, NormalsMade::everywhere, static_cast<unsigned>(threads));
        if (!made) state.SkipWithError("makeNormals stopped");
        benchmark::DoNotOptimize(model.vertices.data());
        state.PauseTiming();
        model = ImportedModel{};
        state.ResumeTiming();
    }
    state.counters["triangles"] = static_cast<double>(source.indices.size() / 3);
}

const bool registered = [] {
    for (const benchModels::ModelSize& size : sizes) {
        const std::string base = std::string("normals/sphere-") + size.name + "/";
        benchmark::RegisterBenchmark((base + "maps").c_str(), madeNormals, size, -1)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(size.rings > 500 ? 1 : 3);
        for (const int threads : {1, 0}) {
            benchmark::RegisterBenchmark((base + (threads == 0 ? "threads" : "one-thread")).c_str(),
                                         madeNormals, size, threads)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(1.0);
        }
    }
    return true;
}();

}  // namespace
