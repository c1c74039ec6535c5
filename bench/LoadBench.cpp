// How long the readers take over our own data files, against reading the
// same files' bytes with no parsing, measured in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "scene/FileBytes.h"
#include "scene/ModelFile.h"
#include "scene/ShaderSource.h"
#include "scene/TgaFile.h"

namespace {

// The benchmarks run from the build directory, beside Torvex/.
const char* const modelPath = "../Torvex/data/cube.txt";
const char* const texturePath = "../Torvex/data/opengl.tga";
const char* const shaderPath = "../Torvex/light.vs";

void BM_BaselineReadBytes(benchmark::State& state, const char* path) {
    for (auto _ : state) {
        std::string bytes;
        if (!readFileBytes(path, bytes)) state.SkipWithError("cannot read the file");
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK_CAPTURE(BM_BaselineReadBytes, model, modelPath)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BaselineReadBytes, texture, texturePath)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BaselineReadBytes, shader, shaderPath)->Unit(benchmark::kMicrosecond);

void BM_LoadModelFile(benchmark::State& state) {
    for (auto _ : state) {
        ModelData model;
        if (!loadModelFile(modelPath, model)) state.SkipWithError("cannot load the model");
        benchmark::DoNotOptimize(model.vertices.get());
    }
}
BENCHMARK(BM_LoadModelFile)->Unit(benchmark::kMicrosecond);

void BM_LoadTgaFile(benchmark::State& state) {
    for (auto _ : state) {
        TgaImage image;
        if (!loadTgaFile(texturePath, image)) state.SkipWithError("cannot load the texture");
        benchmark::DoNotOptimize(image.pixels.get());
    }
}
BENCHMARK(BM_LoadTgaFile)->Unit(benchmark::kMicrosecond);

void BM_LoadSourceFile(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<char[]> source(loadSourceFile(shaderPath));
        if (!source) state.SkipWithError("cannot load the shader source");
        benchmark::DoNotOptimize(source.get());
    }
}
BENCHMARK(BM_LoadSourceFile)->Unit(benchmark::kMicrosecond);

}  // namespace
