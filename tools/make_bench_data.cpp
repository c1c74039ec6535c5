// torvex_make_bench_data: writes the benchmarks' meshes and textures into a directory.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/BenchDataGenerator.h"

// Creates the directory with any missing parents, then hands it to writeAll; a wrong argument
// count exits with 2, a failure reported by either step with 1.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: torvex_make_bench_data <output directory>\n");
        return 2;
    }
    std::error_code error;
    // A directory that already exists leaves error clear, so the program can be run again on it.
    std::filesystem::create_directories(argv[1], error);
    if (error) {
        std::fprintf(stderr, "torvex_make_bench_data: %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    return benchData::writeAll(argv[1]) ? 0 : 1;
}
