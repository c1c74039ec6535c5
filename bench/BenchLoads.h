// Every way the benchmarks read a data file, by name: the program's readers and the plain
// baselines they are held against. The timing benchmarks and the peak-memory probe run the
// same rows, so a figure in one matches the other by name.
#pragma once

#include <span>
#include <string_view>

struct Load {
    const char* name;  // in benchmark names and on the probe's command line
    bool (*run)(const char* path);  // reads the file and drops the result
};

// read, read-aligned, read+from_chars, read+parse-1thread, read+parse-4threads, load,
// load-4cores, read+stream.
std::span<const Load> meshLoads();
// read, read-aligned, load.
std::span<const Load> textureLoads();

// The row named `name` in loads, or null.
const Load* findLoad(std::span<const Load> loads, std::string_view name);
