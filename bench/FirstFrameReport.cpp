// Linked into the benchmarks' copies of the real and the minimal program: reports when the
// first frame was presented and the most memory the process had resident until then, and
// optionally what the frames after it cost, and when the window's context was ready, on the
// descriptor named by
// TORVEX_BENCH_REPORT_FD; then presses Escape as a user would.
// With that variable unset it does nothing, so both programs also run by hand.
// TORVEX_BENCH_INPUT asks for a user meanwhile: "orbit" drags the view with the left button
// through the measured frames; "paused" (Space) and "minimized" measure, instead of frames,
// the CPU time of two seconds of waiting. TORVEX_BENCH_NO_MULTISAMPLE makes the driver lack
// the multisampled framebuffer's storage, so a model of one's own is drawn with one sample.
//
// It arms the probe from a static initializer, before main, so the programs' own code runs
// exactly as shipped: nothing in it knows it is being watched.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "bench/Clocks.h"
#include "probe/Probe.h"

namespace {

// Frames left out before the per-frame cost is taken: start-up work still finishing (the
// driver compiling state on first use, pages touched once) is not a frame's cost.
constexpr int warmUpFrames = 60;

std::FILE* report = nullptr;

void put(const char* key, long long value) {
    std::fprintf(report, "%s %lld\n", key, value);
    std::fflush(report);
}

// The peak resident set so far (VmHWM), in bytes; -1 where it cannot be read. NOTE: not
// getrusage's ru_maxrss, which Linux carries across exec from the benchmark that started us.
long long peakResidentBytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long long kilobytes = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kilobytes = std::atoll(line + 6);
            break;
        }
    }
    std::fclose(status);
    return kilobytes < 0 ? -1 : kilobytes * 1024;
}

// A left drag that goes on through every frame from `from` to `until`, back and forth
// across the window's middle.
void dragEachFrame(int swap, int until) {
    probe::afterSwaps(swap, [swap, until] {
        probe::moveMouse(200 + (swap % 40 < 20 ? swap % 20 : 20 - swap % 20) * 5, 200);
        if (swap < until) dragEachFrame(swap + 1, until);
    });
}

// How long a paused or minimised run is watched.
constexpr auto idleSpan = std::chrono::seconds(2);
std::atomic<int> idleFrames{0};

// Counts each frame presented from `swap` on.
void countIdleFrames(int swap) {
    probe::afterSwaps(swap, [swap] {
        ++idleFrames;
        countIdleFrames(swap + 1);
    });
}

// The run goes idle now; another thread, since no frame comes to run anything in, takes
// the CPU time after a while and closes the window as a user would.
void measureIdle(const std::string& input) {
    if (input == "paused") {
        probe::pressKey(VK_SPACE);
    } else {
        probe::minimizeWindow();
    }
    countIdleFrames(probe::swapCount() + 1);
    const long long cpu = processCpuNs();
    const long long wall = monotonicNs();
    std::thread([cpu, wall] {
        std::this_thread::sleep_for(idleSpan);
        put("idle_cpu_ns", processCpuNs() - cpu);
        put("idle_wall_ns", monotonicNs() - wall);
        put("idle_frames", idleFrames.load());
        // SDL's queue takes events from any thread.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }).detach();
}

void measureFrames(int frames) {
    struct Mark {
        long long cpuNs;
        long long wallNs;
    };
    static Mark start;
    probe::afterSwaps(1 + warmUpFrames, [] { start = {processCpuNs(), monotonicNs()}; });
    probe::afterSwaps(1 + warmUpFrames + frames, [frames] {
        put("frames", frames);
        put("frames_cpu_ns", processCpuNs() - start.cpuNs);
        put("frames_wall_ns", monotonicNs() - start.wallNs);
        probe::pressKey(VK_ESCAPE);
    });
}

struct FirstFrameReport {
    FirstFrameReport() {
        const char* descriptor = std::getenv("TORVEX_BENCH_REPORT_FD");
        if (!descriptor) return;
        report = fdopen(std::atoi(descriptor), "w");
        if (!report) return;
        if (std::getenv("TORVEX_BENCH_NO_MULTISAMPLE")) {
            probe::missingEntryPoint("glRenderbufferStorageMultisample");
        }
        const char* framesText = std::getenv("TORVEX_BENCH_FRAMES");
        const int frames = framesText ? std::atoi(framesText) : 0;
        const char* inputText = std::getenv("TORVEX_BENCH_INPUT");
        const std::string input = inputText ? inputText : "";
        const bool idle = input == "paused" || input == "minimized";
        if (idle) probe::afterSwaps(1 + warmUpFrames, [input] { measureIdle(input); });
        if (input == "orbit") {
            probe::afterSwaps(warmUpFrames, [] {
                probe::moveMouse(200, 200);
                probe::pressButton(1);
            });
            dragEachFrame(warmUpFrames + 1, 1 + warmUpFrames + frames);
        }
        // When the window's context was made current for good (the device first makes one
        // current to ask what it can do, then lets it go): what the first frame waits on
        // beside the model. Later uses overwrite earlier ones.
        for (int use = 1; use <= 3; ++use) {
            probe::atCall("wglMakeCurrent", use, [] {
                if (probe::swapCount() == 0) put("context_ns", monotonicNs());
            });
        }
        probe::afterSwaps(1, [frames, idle] {
            put("first_frame_ns", monotonicNs());
            put("startup_cpu_ns", processCpuNs());
            put("peak_bytes", peakResidentBytes());
            if (idle) return;
            if (frames > 0) {
                measureFrames(frames);
            } else {
                probe::pressKey(VK_ESCAPE);
            }
        });
    }
};

const FirstFrameReport armed;

}  // namespace
