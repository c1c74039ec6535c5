// CPU time per frame of the real program, once it has started: all of its threads (the GL
// driver's included), over a run of frames paced to the display. The display server's own
// work is not the program's and is not counted.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchScenes.h"
#include "bench/BenchSetup.h"

namespace {

// Five seconds at 60 Hz.
constexpr int framesPerRun = 300;

}  // namespace

void registerViewerInputBenchmarks(const BenchSetup& setup);

void registerFrameCpuBenchmarks(const BenchSetup& setup) {
    for (const Scene& scene : scenes()) {
        const std::string name = std::string("frame/") + scene.name + "/program";
        benchmark::RegisterBenchmark(
            name.c_str(),
            [&setup, &scene](benchmark::State& state) {
                std::string failure;
                const std::string run = arrangeScene(scene, setup, failure);
                if (run.empty()) {
                    state.SkipWithError(failure.c_str());
                    return;
                }
                for (auto _ : state) {
                    ChildResult result;
                    if (!runFirstFrame(setup, run, "torvex_bench_program", framesPerRun, result) ||
                        !result.values.count("frames_cpu_ns")) {
                        state.SkipWithError(result.failure.empty() ? "no frames measured"
                                                                   : result.failure.c_str());
                        break;
                    }
                    const double frames = static_cast<double>(result.values["frames"]);
                    const double cpu =
                        static_cast<double>(result.values["frames_cpu_ns"]) * 1e-9 / frames;
                    const double wall =
                        static_cast<double>(result.values["frames_wall_ns"]) * 1e-9 / frames;
                    // The time column is the CPU time of one frame.
                    state.SetIterationTime(cpu);
                    state.counters["cpu_ms_per_frame"] = cpu * 1e3;
                    state.counters["wall_ms_per_frame"] = wall * 1e3;
                }
            })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    registerViewerInputBenchmarks(setup);
}

// The program's cube while a user looks around: dragging the view through every frame
// (per frame, against the spinning default above), and paused or minimised, where no
// frame should come at all (per second of waiting).
void registerViewerInputBenchmarks(const BenchSetup& setup) {
    const Scene& cube = scenes()[0];
    benchmark::RegisterBenchmark(
        "frame/cube/orbiting",
        [&setup, &cube](benchmark::State& state) {
            std::string failure;
            const std::string run = arrangeScene(cube, setup, failure);
            if (run.empty()) {
                state.SkipWithError(failure.c_str());
                return;
            }
            for (auto _ : state) {
                ChildResult result;
                if (!runFirstFrame(setup, run, "torvex_bench_program", framesPerRun, result,
                                   "orbit") ||
                    !result.values.count("frames_cpu_ns")) {
                    state.SkipWithError(result.failure.empty() ? "no frames measured"
                                                               : result.failure.c_str());
                    break;
                }
                const double frames = static_cast<double>(result.values["frames"]);
                const double cpu =
                    static_cast<double>(result.values["frames_cpu_ns"]) * 1e-9 / frames;
                state.SetIterationTime(cpu);
                state.counters["cpu_ms_per_frame"] = cpu * 1e3;
            }
        })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const char* input : {"paused", "minimized"}) {
        const std::string name = std::string("idle/cube/") + input;
        benchmark::RegisterBenchmark(
            name.c_str(),
            [&setup, &cube, input](benchmark::State& state) {
                std::string failure;
                const std::string run = arrangeScene(cube, setup, failure);
                if (run.empty()) {
                    state.SkipWithError(failure.c_str());
                    return;
                }
                for (auto _ : state) {
                    ChildResult result;
                    if (!runFirstFrame(setup, run, "torvex_bench_program", 0, result, input) ||
                        !result.values.count("idle_cpu_ns")) {
                        state.SkipWithError(result.failure.empty() ? "nothing measured"
                                                                   : result.failure.c_str());
                        break;
                    }
                    const double seconds =
                        static_cast<double>(result.values["idle_wall_ns"]) * 1e-9;
                    const double cpu = static_cast<double>(result.values["idle_cpu_ns"]) * 1e-9;
                    // The time column is the CPU time of one second of waiting.
                    state.SetIterationTime(cpu / seconds);
                    state.counters["cpu_ms_per_second"] = cpu / seconds * 1e3;
                    state.counters["frames_drawn"] =
                        static_cast<double>(result.values["idle_frames"]);
                }
            })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}
