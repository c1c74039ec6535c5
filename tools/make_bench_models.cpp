// torvex_make_bench_models: writes the benchmarks' model files into a directory, the
// compressed forms too where the tools link their encoders.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/BenchModelGenerator.h"
#ifdef TORVEX_BENCH_COMPRESSED
#include "tools/CompressedBenchModels.h"
#endif

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: torvex_make_bench_models <output directory>\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    if (error) {
        std::fprintf(stderr, "torvex_make_bench_models: %s: %s\n", argv[1],
                     error.message().c_str());
        return 1;
    }
    if (!benchModels::writeAllModels(argv[1])) return 1;
#ifdef TORVEX_BENCH_COMPRESSED
    if (!benchModels::writeCompressedModels(argv[1])) return 1;
#endif
    return 0;
}
