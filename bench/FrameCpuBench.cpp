// CPU time per frame of the real program, once it has started: all of its threads (the GL
// driver's included), over a run of frames paced to the display. The display server's own
// work is not the program's and is not counted. Also the program's cube while a user looks
// around: dragging the view through every frame, and paused or minimised, where no frame
// should come at all (CPU per second of waiting).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchScenes.h"
#include "bench/BenchSetup.h"

namespace {

// Five seconds at 60 Hz.
constexpr int framesPerRun = 300;

// What one run of the program reports, turned into the benchmark's figures; false when
// the run gave none.
using Figures = bool (*)(ChildResult& result, benchmark::State& state);

bool perFrame(ChildResult& result, benchmark::State& state) {
    if (!result.values.count("frames_cpu_ns")) return false;
    const double frames = static_cast<double>(result.values["frames"]);
    const double cpu = static_cast<double>(result.values["frames_cpu_ns"]) * 1e-9 / frames;
    const double wall = static_cast<double>(result.values["frames_wall_ns"]) * 1e-9 / frames;
    // The time column is the CPU time of one frame.
    state.SetIterationTime(cpu);
    state.counters["cpu_ms_per_frame"] = cpu * 1e3;
    state.counters["wall_ms_per_frame"] = wall * 1e3;
    return true;
}

bool perSecondOfWaiting(ChildResult& result, benchmark::State& state) {
    if (!result.values.count("idle_cpu_ns")) return false;
    const double seconds = static_cast<double>(result.values["idle_wall_ns"]) * 1e-9;
    const double cpu = static_cast<double>(result.values["idle_cpu_ns"]) * 1e-9;
    // The time column is the CPU time of one second of waiting.
    state.SetIterationTime(cpu / seconds);
    state.counters["cpu_ms_per_second"] = cpu / seconds * 1e3;
    state.counters["frames_drawn"] = static_cast<double>(result.values["idle_frames"]);
    return true;
}

// The program in the scene, `frames` measured after its first (0: none), with the user
// doing `input` meanwhile (null: nothing).
void registerRun(const std::string& name, const BenchSetup& setup, const Scene& scene, int frames,
                 const char* input, Figures figures) {
    benchmark::RegisterBenchmark(
        name.c_str(),
        [&setup, &scene, frames, input, figures](benchmark::State& state) {
            std::string failure;
            const std::string run = arrangeScene(scene, setup, failure);
            if (run.empty()) {
                state.SkipWithError(failure.c_str());
                return;
            }
            for (auto _ : state) {
                ChildResult result;
                if (!runFirstFrame(setup, run, "torvex_bench_program", frames, result, input) ||
                    !figures(result, state)) {
                    state.SkipWithError(result.failure.empty() ? "nothing measured"
                                                               : result.failure.c_str());
                    break;
                }
            }
        })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

void registerFrameCpuBenchmarks(const BenchSetup& setup) {
    for (const Scene& scene : scenes()) {
        registerRun(std::string("frame/") + scene.name + "/program", setup, scene, framesPerRun,
                    nullptr, perFrame);
    }
    const Scene& cube = scenes()[0];
    registerRun("frame/cube/orbiting", setup, cube, framesPerRun, "orbit", perFrame);
    registerRun("idle/cube/paused", setup, cube, 0, "paused", perSecondOfWaiting);
    registerRun("idle/cube/minimized", setup, cube, 0, "minimized", perSecondOfWaiting);
}
