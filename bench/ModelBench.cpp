// Opening a model file directly, each start in a fresh process: the real program given the
// file as its argument, timed from just before the process is made to its first presented
// frame and to its exit, against one fread of the same file in this process, and against
// the peer viewer F3D rendering the same file to a picture and exiting (the spheres, and a
// 3 M-triangle scan as a binary STL). Then, for the
// 1 M-triangle sphere, what its buffers take on the GPU indexed and one vertex a corner
// (the mesh text of the same triangles), and the frames a second the program shows of each;
// and of the glTF in an 800 x 600 window, multisampled and with one sample a pixel. Last, the
// same GLB Draco- and meshopt-compressed to the first frame, against the plain one. Beside
// each GLB's program row, its floor: the least that shows the same file's first frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/BenchScenes.h"
#include "bench/BenchSetup.h"
#include "bench/ChildProcess.h"
#include "bench/Clocks.h"
#include "bench/PlainReaders.h"
#include "tools/BenchModelGenerator.h"

namespace fs = std::filesystem;

namespace {

// The forms a user opens directly (the GLB also without normals, which the import then
// makes), and the two forms the frames are compared in.
constexpr const char* openedForms[] = {"obj", "glb", "nonormals.glb"};
constexpr const char* framedForms[] = {"glb", "txt"};
constexpr std::string_view framedSize = "1m";
// The compressed GLBs, written by torvex_make_bench_models where it links the encoders.
constexpr const char* compressedForms[] = {"draco.glb", "meshopt.glb"};

// Long enough that the reads are repeated several times in each repetition.
constexpr double minimumReadSeconds = 1.0;
// Each start of a large model takes a second or more.
constexpr int startsPerRun = 3;
constexpr int startTimeoutSeconds = 120;
// Frames of a million triangles take a tenth of a second and more in a software driver;
// the report leaves out 60 frames of warm-up before these.
constexpr int framesPerRun = 120;
constexpr int framesTimeoutSeconds = 300;

// Where F3D is found on PATH; empty when it is not installed. It is not one of ours, so a
// machine without it skips its rows.
std::string findF3d() {
    const char* path = std::getenv("PATH");
    std::string_view directories = path ? path : "";
    while (!directories.empty()) {
        const std::size_t colon = directories.find(':');
        const std::string candidate = std::string(directories.substr(0, colon)) + "/f3d";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        directories = colon == std::string_view::npos ? "" : directories.substr(colon + 1);
    }
    return {};
}

struct Run {
    ChildResult result;
    long long endedNs = 0;  // just after the process was waited for
    double startSeconds() const { return (endedNs - result.startedNs) * 1e-9; }
};

// How the frames of a model are watched: full screen, or in a window of its own size drawn
// with or without multisampling (the report making the driver lack it).
struct FrameWindow {
    const char* suffix;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

const FrameWindow frameWindows[] = {
    {"", {}, {}},
    {"-800x600", {"--windowed=800x600"}, {}},
    {"-800x600-single-sample", {"--windowed=800x600"}, {"TORVEX_BENCH_NO_MULTISAMPLE=1"}},
};

// The real program in the cube scene's run directory (for its shaders), opening the model
// file given as its positional argument, with the first-frame report and the buffer sizes.
bool runProgram(const BenchSetup& setup, const std::string& runDirectory, const std::string& model,
                int frames, Run& run, const FrameWindow& window = frameWindows[0]) {
    ChildRequest request;
    request.program = setup.programDirectory + "/torvex_bench_program";
    request.arguments = window.arguments;
    request.arguments.push_back(model);
    request.workingDirectory = runDirectory;
    request.environment = {"TORVEX_BENCH_BUFFERS=1"};
    request.environment.insert(request.environment.end(), window.environment.begin(),
                               window.environment.end());
    request.timeoutSeconds = startTimeoutSeconds;
    if (frames > 0) {
        request.environment.push_back("TORVEX_BENCH_FRAMES=" + std::to_string(frames));
        request.timeoutSeconds = framesTimeoutSeconds;
    }
    const bool ran = runChild(request, run.result);
    run.endedNs = monotonicNs();
    if (ran && !run.result.values.count("first_frame_ns")) {
        run.result.failure = "torvex_bench_program: no frame was presented";
    }
    return run.result.failure.empty();
}

std::string modelPath(const BenchSetup& setup, const benchModels::ModelSize& size,
                      const char* form) {
    return setup.dataDirectory + "/" + benchModels::modelFileName(size, form);
}

void setBufferCounters(benchmark::State& state, const ChildResult& result, double triangles) {
    const auto all = result.values.find("gpu_buffer_bytes");
    const auto index = result.values.find("gpu_index_bytes");
    if (all == result.values.end() || index == result.values.end()) return;
    state.counters["gpu_vertex_bytes"] = static_cast<double>(all->second - index->second);
    state.counters["gpu_index_bytes"] = static_cast<double>(index->second);
    state.counters["gpu_bytes_per_triangle"] = static_cast<double>(all->second) / triangles;
}

void registerRead(const std::string& name, const std::string& path) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [path](benchmark::State& state) {
                                     std::error_code error;
                                     const double fileBytes =
                                         static_cast<double>(fs::file_size(path, error));
                                     for (auto _ : state) {
                                         WholeFile file;
                                         if (error || !readWholeFile(path.c_str(), file)) {
                                             state.SkipWithError(("cannot read " + path).c_str());
                                             break;
                                         }
                                         benchmark::DoNotOptimize(file.bytes.get());
                                     }
                                     state.counters["file_bytes"] = fileBytes;
                                 })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(minimumReadSeconds);
}

// The program's own data laid out to run it from, a model being given on its command
// line; empty, with the benchmark skipped saying why, where it cannot be.
std::string cubeRunDirectory(const BenchSetup& setup, benchmark::State& state) {
    std::string failure;
    const std::string runDirectory = arrangeScene(scenes()[0], setup, failure);
    if (runDirectory.empty()) state.SkipWithError(failure.c_str());
    return runDirectory;
}

// The manual time is the first frame's; whole_run_s is to the program's exit; context_s to
// the window's context made current.
void registerFirstFrame(const std::string& name, const BenchSetup& setup, std::string path,
                        double triangles, const FrameWindow& window = frameWindows[0]) {
    benchmark::RegisterBenchmark(
        name.c_str(),
        [&setup, path, triangles, &window](benchmark::State& state) {
            const std::string runDirectory = cubeRunDirectory(setup, state);
            if (runDirectory.empty()) return;
            double wholeRuns = 0;
            double contextSeconds = 0;
            for (auto _ : state) {
                Run run;
                if (!runProgram(setup, runDirectory, path, 0, run, window)) {
                    state.SkipWithError(run.result.failure.c_str());
                    break;
                }
                state.SetIterationTime(static_cast<double>(run.result.values["first_frame_ns"] -
                                                           run.result.startedNs) *
                                       1e-9);
                wholeRuns += run.startSeconds();
                contextSeconds += run.result.values.count("context_ns")
                                      ? static_cast<double>(run.result.values["context_ns"] -
                                                            run.result.startedNs) *
                                            1e-9
                                      : 0.0;
                state.counters["peak_bytes"] = static_cast<double>(run.result.values["peak_bytes"]);
                setBufferCounters(state, run.result, triangles);
            }
            state.counters["whole_run_s"] =
                benchmark::Counter(wholeRuns, benchmark::Counter::kAvgIterations);
            // From the start to the window's context made current: the window, the display
            // and the context, which the model's import overlaps.
            state.counters["context_s"] =
                benchmark::Counter(contextSeconds, benchmark::Counter::kAvgIterations);
            state.counters["triangles"] = triangles;
        })
        ->Iterations(startsPerRun)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// The GLB's floor (torvex_bench_glb_floor) to its first frame, as the program's row is taken:
// the manual time the first frame's, peak_bytes the most resident until then.
void registerFloor(const std::string& name, const BenchSetup& setup, std::string path,
                   double triangles) {
    benchmark::RegisterBenchmark(
        name.c_str(),
        [&setup, path, triangles](benchmark::State& state) {
            for (auto _ : state) {
                ChildRequest request;
                request.program = setup.programDirectory + "/torvex_bench_glb_floor";
                request.arguments = {path};
                request.timeoutSeconds = startTimeoutSeconds;
                ChildResult result;
                if (!runChild(request, result) || !result.values.count("first_frame_ns")) {
                    state.SkipWithError(result.failure.empty()
                                            ? "torvex_bench_glb_floor: no frame was presented"
                                            : result.failure.c_str());
                    break;
                }
                state.SetIterationTime(
                    static_cast<double>(result.values["first_frame_ns"] - result.startedNs) * 1e-9);
                state.counters["peak_bytes"] = static_cast<double>(result.values["peak_bytes"]);
            }
            state.counters["triangles"] = triangles;
        })
        ->Iterations(startsPerRun)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// Times each run of `request` that writes `picture` whole, from making the process to its
// exit; a run that fails, or leaves no picture, ends the row with why.
void timePictureRuns(benchmark::State& state, const ChildRequest& request,
                     const std::string& picture, const char* who) {
    for (auto _ : state) {
        std::error_code error;
        fs::remove(picture, error);
        Run run;
        const bool ran = runChild(request, run.result);
        run.endedNs = monotonicNs();
        if (!ran || fs::file_size(picture, error) == 0 || error) {
            state.SkipWithError(ran ? (std::string(who) + " wrote no picture " + picture).c_str()
                                    : run.result.failure.c_str());
            break;
        }
        state.SetIterationTime(run.startSeconds());
    }
}

// `f3d --output=PICTURE MODEL`: it reads the model, renders one frame off screen, writes
// the picture and exits. The manual time is that whole run.
void registerF3d(const std::string& name, const BenchSetup& setup, std::string path,
                 std::string picture, std::vector<std::string> options = {}) {
    benchmark::RegisterBenchmark(
        name.c_str(),
        [&setup, path, picture, options](benchmark::State& state) {
            const std::string f3d = findF3d();
            if (f3d.empty()) {
                state.SkipWithError(
                    "f3d is not installed (Debian package f3d); its rows are left out");
                return;
            }
            ChildRequest request;
            request.program = f3d;
            request.arguments = options;
            request.arguments.push_back("--output=" + picture);
            request.arguments.push_back(path);
            request.workingDirectory = setup.dataDirectory;
            request.timeoutSeconds = startTimeoutSeconds;
            timePictureRuns(state, request, picture, "f3d");
        })
        ->Iterations(startsPerRun)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// The program's --output run, process made to exit with the picture written; without a
// display (DISPLAY and WAYLAND_DISPLAY empty) as with one, through the layer's surfaceless
// EGL where Mesa has it.
void registerOutput(const std::string& name, const BenchSetup& setup, std::string path,
                    std::string picture, const char* resolution, bool withoutDisplay) {
    benchmark::RegisterBenchmark(
        name.c_str(),
        [&setup, path, picture, resolution, withoutDisplay](benchmark::State& state) {
            const std::string runDirectory = cubeRunDirectory(setup, state);
            if (runDirectory.empty()) return;
            ChildRequest request;
            request.program = setup.programDirectory + "/torvex_bench_program";
            request.arguments = {"--output=" + picture, std::string("--resolution=") + resolution,
                                 path};
            request.workingDirectory = runDirectory;
            if (withoutDisplay) request.environment = {"DISPLAY=", "WAYLAND_DISPLAY="};
            request.timeoutSeconds = startTimeoutSeconds;
            timePictureRuns(state, request, picture, "torvex");
        })
        ->Iterations(startsPerRun)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// The time column is one frame's wall time; the counters say the rest.
void registerFrames(const std::string& name, const BenchSetup& setup, std::string path,
                    double triangles, const FrameWindow& window) {
    benchmark::RegisterBenchmark(
        name.c_str(),
        [&setup, path, triangles, &window](benchmark::State& state) {
            const std::string runDirectory = cubeRunDirectory(setup, state);
            if (runDirectory.empty()) return;
            for (auto _ : state) {
                Run run;
                if (!runProgram(setup, runDirectory, path, framesPerRun, run, window) ||
                    !run.result.values.count("frames_wall_ns")) {
                    state.SkipWithError(run.result.failure.empty() ? "no frames measured"
                                                                   : run.result.failure.c_str());
                    break;
                }
                auto& values = run.result.values;
                const double frames = static_cast<double>(values["frames"]);
                const double wall = static_cast<double>(values["frames_wall_ns"]) * 1e-9 / frames;
                const double cpu = static_cast<double>(values["frames_cpu_ns"]) * 1e-9 / frames;
                state.SetIterationTime(wall);
                state.counters["frames_per_second"] = 1.0 / wall;
                state.counters["cpu_ms_per_frame"] = cpu * 1e3;
                state.counters["first_frame_ms"] =
                    static_cast<double>(values["first_frame_ns"] - run.result.startedNs) * 1e-6;
                setBufferCounters(state, run.result, triangles);
            }
            state.counters["triangles"] = triangles;
        })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

// The first frame of a compressed form; a machine whose tool wrote none skips it, saying so.
void registerCompressedFirstFrame(const std::string& name, const BenchSetup& setup,
                                  std::string path, double triangles) {
    std::error_code error;
    if (fs::exists(path, error)) {
        registerFirstFrame(name, setup, path, triangles);
        return;
    }
    benchmark::RegisterBenchmark(name.c_str(), [path](benchmark::State& state) {
        state.SkipWithError((path + " was not written: torvex_make_bench_models lacks the "
                                    "Draco and meshopt encoders on this machine")
                                .c_str());
    });
}

void registerModelBenchmarks(const BenchSetup& setup) {
    for (const benchModels::ModelSize& size : benchModels::modelSizes) {
        const double triangles = static_cast<double>(benchModels::triangleCount(size));
        for (const char* form : openedForms) {
            const std::string base = std::string("model/") + size.name + "/" + form + "/";
            const std::string path = modelPath(setup, size, form);
            registerRead(base + "read", path);
            registerFirstFrame(base + "program", setup, path, triangles);
            // In the floor's own window: an 800 x 600 one, the display left in its mode.
            registerFirstFrame(base + "program-800x600", setup, path, triangles, frameWindows[1]);
            if (std::string_view(form) == "glb")
                registerFloor(base + "floor", setup, path, triangles);
            registerF3d(base + "f3d", setup, path,
                        setup.dataDirectory + "/f3d-" + size.name + "-" + form + ".png");
        }
    }
    // A picture of the 1 M-triangle GLB at 800 x 600, written by the program (on the display,
    // and with none at all) and by F3D.
    {
        const benchModels::ModelSize& size = benchModels::modelSizes[1];
        const std::string base = std::string("output/") + size.name + "/glb/";
        const std::string path = modelPath(setup, size, "glb");
        const std::string picture = setup.dataDirectory + "/output-" + size.name + "-glb.png";
        registerOutput(base + "program", setup, path, picture, "800x600", false);
        registerOutput(base + "program-no-display", setup, path, picture, "800x600", true);
        registerF3d(base + "f3d", setup, path, picture, {"--resolution=800,600"});
    }
    // The 10 M-triangle sphere where torvex_make_bench_models --large wrote it: the program
    // opening its OBJ and GLB, and the GLB's floor.
    {
        const benchModels::ModelSize& size = benchModels::largeSize;
        const double triangles = static_cast<double>(benchModels::triangleCount(size));
        for (const char* form : openedForms) {
            const std::string base = std::string("model/") + size.name + "/" + form + "/";
            const std::string path = modelPath(setup, size, form);
            std::error_code error;
            if (!fs::exists(path, error)) continue;
            registerFirstFrame(base + "program", setup, path, triangles);
            registerFirstFrame(base + "program-800x600", setup, path, triangles, frameWindows[1]);
            if (std::string_view(form) == "glb")
                registerFloor(base + "floor", setup, path, triangles);
        }
    }
    // The 3 M-triangle scan as a binary STL, read by the program's own reader.
    {
        const benchModels::ModelSize& scan = benchModels::scanSize;
        const std::string base = std::string("model/") + scan.name + "/stl/";
        const std::string path = modelPath(setup, scan, "stl");
        registerRead(base + "read", path);
        registerFirstFrame(base + "program", setup, path,
                           static_cast<double>(benchModels::triangleCount(scan)));
        registerF3d(base + "f3d", setup, path, setup.dataDirectory + "/f3d-3m-stl.png");
    }
    for (const benchModels::ModelSize& size : benchModels::modelSizes) {
        if (size.name != framedSize) continue;
        const double triangles = static_cast<double>(benchModels::triangleCount(size));
        for (const char* form : framedForms) {
            registerFrames(std::string("model/") + size.name + "/" + form + "/frames", setup,
                           modelPath(setup, size, form), triangles, frameWindows[0]);
        }
        // A model of one's own in a window, multisampled and not: what the samples cost.
        for (const FrameWindow& window : frameWindows) {
            if (*window.suffix == '\0') continue;
            registerFrames(std::string("model/") + size.name + "/glb/frames" + window.suffix, setup,
                           modelPath(setup, size, "glb"), triangles, window);
        }
        // The same triangles as large on screen in an 800 x 600 window of one sample: the mesh
        // text under the written shader pair, the GLB under the viewer's own shading.
        const struct {
            const char* form;
            const char* shading;
        } shadings[] = {{"fitted.txt", "written"}, {"glb", "viewer"}};
        for (const auto& shading : shadings) {
            registerFrames(std::string("shading/") + size.name + "/" + shading.shading + "/800x600",
                           setup, modelPath(setup, size, shading.form), triangles, frameWindows[2]);
        }
    }
    for (const benchModels::ModelSize& size : benchModels::modelSizes) {
        if (!size.everyForm) continue;
        const double triangles = static_cast<double>(benchModels::triangleCount(size));
        for (const char* form : compressedForms) {
            registerCompressedFirstFrame(
                std::string("model/") + size.name + "/" + form + "/program", setup,
                modelPath(setup, size, form), triangles);
        }
    }
}
