// torvex_make_bench_models: writes the benchmarks' model files into a directory, the
// compressed forms too where the tools link their encoders; with --scan, the 3 M-triangle
// binary STL alone; with --large, the 10 M-triangle OBJ and GLB alone.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/BenchModelGenerator.h"
#ifdef TORVEX_BENCH_COMPRESSED
#include "tools/CompressedBenchModels.h"
#endif

int main(int argc, char** argv) {
    const bool scan = argc == 3 && std::string(argv[2]) == "--scan";
    const bool large = argc == 3 && std::string(argv[2]) == "--large";
    if (argc != 2 && !scan && !large) {
        std::fprintf(stderr,
                     "usage: torvex_make_bench_models <output directory> [--scan | --large]\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    if (error) {
        std::fprintf(stderr, "torvex_make_bench_models: %s: %s\n", argv[1],
                     error.message().c_str());
        return 1;
    }
    if (scan) {
        const std::string path =
            std::string(argv[1]) + "/" + benchModels::modelFileName(benchModels::scanSize, "stl");
        if (benchModels::writeStlFile(path.c_str(), benchModels::scanSize)) return 0;
        std::fprintf(stderr, "torvex_make_bench_models: cannot write %s\n", path.c_str());
        return 1;
    }
    if (large) return benchModels::writeLargeModels(argv[1]) ? 0 : 1;
    if (!benchModels::writeAllModels(argv[1])) return 1;
#ifdef TORVEX_BENCH_COMPRESSED
    if (!benchModels::writeCompressedModels(argv[1])) return 1;
#endif
    return 0;
}
