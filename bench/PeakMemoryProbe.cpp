// torvex_bench_peak KIND LOAD PATH: runs one load (KIND mesh or texture, LOAD a row of
// bench/BenchLoads.h) in this fresh process and reports how far it raised the resident set.
//
// NOTE: the peak is read from /proc/self/status (VmHWM), not from getrusage's ru_maxrss:
// Linux carries ru_maxrss across exec, so a child of a large benchmark process would report
// its parent's peak. VmHWM belongs to this process's own address space, and writing 5 to
// /proc/self/clear_refs resets it to the current resident set just before the load.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "bench/BenchLoads.h"

namespace {

long long statusBytes(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long long kilobytes = -1;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kilobytes = std::atoll(line + length + 1);
            break;
        }
    }
    std::fclose(status);
    return kilobytes * 1024;
}

bool resetPeak() {
    std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
    if (!clear) return false;
    const bool written = std::fputs("5", clear) >= 0;
    return std::fclose(clear) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: torvex_bench_peak mesh|texture LOAD PATH\n");
        return 2;
    }
    const std::string_view kind = argv[1];
    const Load* load = kind == "mesh"      ? findLoad(meshLoads(), argv[2])
                       : kind == "texture" ? findLoad(textureLoads(), argv[2])
                                           : nullptr;
    if (!load) {
        std::fprintf(stderr, "torvex_bench_peak: no %s load named %s\n", argv[1], argv[2]);
        return 2;
    }
    const char* reportFd = std::getenv("TORVEX_BENCH_REPORT_FD");
    std::FILE* report = reportFd ? fdopen(std::atoi(reportFd), "w") : stdout;
    if (!report) return 1;

    if (!resetPeak()) {
        std::fprintf(stderr, "torvex_bench_peak: cannot reset the peak resident set\n");
        return 1;
    }
    const long long baseline = statusBytes("VmHWM");
    if (!load->run(argv[3])) {
        std::fprintf(stderr, "torvex_bench_peak: %s %s failed on %s\n", argv[1], argv[2], argv[3]);
        return 1;
    }
    const long long peak = statusBytes("VmHWM");
    std::fprintf(report, "baseline_bytes %lld\npeak_bytes %lld\n", baseline, peak);
    return std::fclose(report) == 0 ? 0 : 1;
}
