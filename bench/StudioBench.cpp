// The viewer's studio made at start: its sky, boxes and diffuse harmonics, on the CPU.
#include <benchmark/benchmark.h>

#include "scene/StudioEnvironment.h"

namespace {

void studioSetUp(benchmark::State& state) {
    for (auto _ : state) {
        StudioEnvironment studio = makeStudio();
        benchmark::DoNotOptimize(studio.diffuseSh[0][0]);
    }
}
BENCHMARK(studioSetUp)->Name("shading/studio/setup")->Unit(benchmark::kMicrosecond);

}  // namespace
