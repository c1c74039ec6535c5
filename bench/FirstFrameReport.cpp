// Linked into the benchmarks' copies of the real and the minimal program: reports when the
// first frame was presented and the most memory the process had resident until then, and
// optionally what the frames after it cost, on the descriptor named by
// TORVEX_BENCH_REPORT_FD; then presses Escape as a user would.
// With that variable unset it does nothing, so both programs also run by hand.
//
// It arms the probe from a static initializer, before main, so the programs' own code runs
// exactly as shipped: nothing in it knows it is being watched.
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
        const char* framesText = std::getenv("TORVEX_BENCH_FRAMES");
        const int frames = framesText ? std::atoi(framesText) : 0;
        probe::afterSwaps(1, [frames] {
            put("first_frame_ns", monotonicNs());
            put("startup_cpu_ns", processCpuNs());
            put("peak_bytes", peakResidentBytes());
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
