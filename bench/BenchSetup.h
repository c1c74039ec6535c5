// What every group of benchmarks is registered with, and the one registration call per group.
#pragma once

#include <string>

struct BenchSetup {
    std::string dataDirectory;     // the generated meshes and textures (tools/BenchDataGenerator.h)
    std::string programDirectory;  // where the helper programs sit: beside the benchmark itself
};

// Each registers its benchmarks in the order they run.
void registerLoadBenchmarks(const BenchSetup& setup);        // bench/LoadBench.cpp
void registerPeakMemoryBenchmarks(const BenchSetup& setup);  // bench/PeakMemoryBench.cpp
void registerStartupBenchmarks(const BenchSetup& setup);     // bench/StartupBench.cpp
void registerFrameCpuBenchmarks(const BenchSetup& setup);    // bench/FrameCpuBench.cpp
void registerModelBenchmarks(const BenchSetup& setup);       // bench/ModelBench.cpp
