// Time to the first presented frame, each start in a fresh process: the real program against
// the minimal one (bench/MinimalFirstFrame.cpp) over the same data, scene by scene. Both are
// timed from just before the process is made to the return of the first SwapBuffers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/BenchScenes.h"
#include "bench/BenchSetup.h"

namespace {

struct FirstFrameProgram {
    const char* name;  // in benchmark names
    const char* file;  // beside the benchmark
};

constexpr FirstFrameProgram programs[] = {
    {"program", "torvex_bench_program"},
    {"minimal", "torvex_bench_minimal"},
};

// Starts of the cube take a fraction of a second; the large scenes take seconds each.
int startsPerRun(const Scene& scene) {
    return scene.mesh || scene.texture ? 3 : 10;
}

}  // namespace

void registerStartupBenchmarks(const BenchSetup& setup) {
    for (const Scene& scene : scenes()) {
        for (const FirstFrameProgram& program : programs) {
            const std::string name = std::string("startup/") + scene.name + "/" + program.name;
            benchmark::RegisterBenchmark(
                name.c_str(),
                [&setup, &scene, &program](benchmark::State& state) {
                    std::string failure;
                    const std::string run = arrangeScene(scene, setup, failure);
                    if (run.empty()) {
                        state.SkipWithError(failure.c_str());
                        return;
                    }
                    double cpuSeconds = 0;
                    double peakBytes = 0;
                    for (auto _ : state) {
                        ChildResult result;
                        if (!runFirstFrame(setup, run, program.file, 0, result)) {
                            state.SkipWithError(result.failure.c_str());
                            break;
                        }
                        state.SetIterationTime(static_cast<double>(result.values["first_frame_ns"] -
                                                                   result.startedNs) *
                                               1e-9);
                        cpuSeconds += static_cast<double>(result.values["startup_cpu_ns"]) * 1e-9;
                        peakBytes =
                            std::max(peakBytes, static_cast<double>(result.values["peak_bytes"]));
                    }
                    state.counters["cpu_s"] =
                        benchmark::Counter(cpuSeconds, benchmark::Counter::kAvgIterations);
                    // The largest of the starts: a peak is a count of pages, the highest is the
                    // need.
                    state.counters["peak_bytes"] = peakBytes;
                })
                ->Iterations(startsPerRun(scene))
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
}
