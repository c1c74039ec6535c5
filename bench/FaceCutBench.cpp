// One OBJ face of many corners, through the whole import and through the cut alone: a
// convex ring (the fan) of 100k and 300k corners, and a comb that is not convex (ear
// clipping) at the most corners it may have.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "import/ModelImport.h"
#include "import/PolygonCut.h"
#include "platform/LoadFailure.h"

namespace {

namespace fs = std::filesystem;

// x, y, z for each corner: a circle, or with comb set every other corner pulled in halfway,
// so that half the corners are reflex.
std::vector<float> ring(std::size_t corners, bool comb) {
    std::vector<float> positions;
    positions.reserve(3 * corners);
    for (std::size_t i = 0; i < corners; ++i) {
        const double angle = 2 * 3.141592653589793 * double(i) / double(corners);
        const double radius = comb && (i % 2 == 1) ? 0.5 : 1.0;
        positions.insert(positions.end(),
                         {float(radius * std::cos(angle)), float(radius * std::sin(angle)), 0.0f});
    }
    return positions;
}

fs::path faceFile(std::size_t corners, bool comb) {
    const fs::path path = fs::temp_directory_path() / ("torvex-face-" + std::to_string(corners) +
                                                       (comb ? "-comb" : "") + ".obj");
    std::ofstream out(path);
    const std::vector<float> positions = ring(corners, comb);
    char line[96];
    for (std::size_t i = 0; i < corners; ++i) {
        std::snprintf(line, sizeof line, "v %.7f %.7f 0\n", positions[3 * i], positions[3 * i + 1]);
        out << line;
    }
    out << "f";
    for (std::size_t i = 1; i <= corners; ++i) out << ' ' << i;
    out << '\n';
    return path;
}

void BM_ImportOneFace(benchmark::State& state, std::size_t corners, bool comb) {
    const fs::path path = faceFile(corners, comb);
    for (auto _ : state) {
        ImportedModel model;
        LoadFailure failure;
        const bool read = importModel(path.string().c_str(), {}, model, failure);
        state.counters["triangles"] = double(model.indices.size() / 3);
        if (!read) state.SetLabel(failure.text());
    }
    fs::remove(path);
}

void BM_CutOneFace(benchmark::State& state, std::size_t corners, bool comb) {
    const std::vector<float> positions = ring(corners, comb);
    std::vector<std::uint32_t> triangles;
    for (auto _ : state) {
        triangles.clear();
        CutBudget budget;
        LoadFailure failure;
        if (!cutPolygon(positions.data(), corners, budget, triangles, failure)) {
            state.SetLabel(failure.text());
        }
        state.counters["ear_tests"] = double(polygonCut::earTests - budget.earTests);
        benchmark::DoNotOptimize(triangles.data());
    }
}

BENCHMARK_CAPTURE(BM_ImportOneFace, convex_100k, 100000, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportOneFace, convex_300k, 300000, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportOneFace, comb_100k_refused, 100000, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CutOneFace, convex_100k, 100000, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CutOneFace, comb_at_the_bound, polygonCut::nonConvexCorners, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CutOneFace, comb_1k, 1024, true)->Unit(benchmark::kMillisecond);

}  // namespace
