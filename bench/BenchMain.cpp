// torvex_bench: the benchmarks' entry. Google Benchmark's own flags, plus --data=DIR, the
// directory torvex_make_bench_data wrote. Run from a directory beside Torvex/, as the program is.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "bench/BenchSetup.h"

int main(int argc, char** argv) {
    // A fixed threshold (glibc's default) keeps every large buffer a fresh mapping, so each
    // iteration pays for fresh pages as the program's one load does. Left to itself glibc
    // raises the threshold after the first free, and a 7.5 MB mesh would then be read into
    // pages already resident from the iteration before.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    benchmark::Initialize(&argc, argv);
    BenchSetup setup;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--data=")) {
            setup.dataDirectory = std::filesystem::absolute(argument.substr(7)).string();
        } else {
            std::fprintf(stderr, "torvex_bench: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (setup.dataDirectory.empty()) {
        std::fprintf(stderr,
                     "usage: torvex_bench --data=DIR [benchmark flags]\n"
                     "DIR holds what torvex_make_bench_data wrote.\n");
        return 2;
    }
    setup.programDirectory = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    benchmark::AddCustomContext("data", setup.dataDirectory);

    registerLoadBenchmarks(setup);
    registerPeakMemoryBenchmarks(setup);
    registerStartupBenchmarks(setup);
    registerFrameCpuBenchmarks(setup);
    registerModelBenchmarks(setup);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
