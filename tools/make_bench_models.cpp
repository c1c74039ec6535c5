// torvex_make_bench_models: writes the benchmarks' model files into a directory.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/BenchModelGenerator.h"

// Makes sure the output directory exists before writeAllModels fills it, and exits with 2 for a
// wrong argument count or 1 when either step reports failure.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: torvex_make_bench_models <output directory>\n");
        return 2;
    }
    std::error_code error;
    // With error passed in, a filesystem failure is reported below instead of thrown.
    std::filesystem::create_directories(argv[1], error);
    if (error) {
        std::fprintf(stderr, "torvex_make_bench_models: %s: %s\n", argv[1],
                     error.message().c_str());
        return 1;
    }
    // True means success here, but an exit status needs 0 for that.
    return benchModels::writeAllModels(argv[1]) ? 0 : 1;
}
