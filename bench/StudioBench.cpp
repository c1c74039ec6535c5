// The viewer's studio made at start: its sky, boxes, diffuse harmonics and the levels of its
// reflections, on the CPU.
#include <benchmark/benchmark.h>

#include "scene/StudioEnvironment.h"

namespace {

void studioSetUp(benchmark::State& state) {
    for (auto _ : state) {
        StudioEnvironment studio = makeStudio();
        StudioReflections reflections = prefilterReflections(studio);
        benchmark::DoNotOptimize(studio.diffuseSh[0][0]);
        benchmark::DoNotOptimize(reflections.levels[0].data());
    }
}
BENCHMARK(studioSetUp)->Name("shading/studio/setup")->Unit(benchmark::kMicrosecond);

}  // namespace
