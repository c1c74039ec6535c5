// A model's pictures against the files they come from: a GLB of a quad with one 2048 x 2048
// PNG against the same with five (every map of its material a picture of its own), read in
// process; and one 2048 x 2048 JPEG through the program's decode against TurboJPEG's own
// tjDecompress2 into storage as fresh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "import/ImageReader.h"
#include "import/ImportedModel.h"
#include "import/ModelImport.h"
#include "platform/LoadFailure.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#ifdef TORVEX_BENCH_TURBOJPEG
#include <turbojpeg.h>
#endif

namespace fs = std::filesystem;

namespace {

// Paints pixels from a seed, packs them as PNG or JPEG in memory and times the way back to pixels.
// paintedPixels feeds pngOf and jpegOf; texturedGlb wraps the PNGs in a GLB, which glbOf writes to
// a temporary folder, so that importGlb reads from a path as the program does. The inputs sit in
// function-local statics that the benchmarks touch before their loops, which keeps painting and
// packing out of the measured time. Both JPEG benchmarks decode the same bytes from theJpeg.
constexpr int side = 2048;

// A painted-looking picture: broad gradients and waves with a little grain, so that it packs
// as a real texture does (neither flat nor noise).
std::vector<unsigned char> paintedPixels(int seed) {
    std::vector<unsigned char> rgba(std::size_t(side) * side * 4);
    // A xorshift generator stuck at zero would stay there, so the start must be nonzero, as it is
    // for the seeds used here (0 to 4 and 7). The same seed paints the same picture in each run.
    std::uint32_t grain = 2463534242u + std::uint32_t(seed) * 977u;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            grain ^= grain << 13, grain ^= grain >> 17, grain ^= grain << 5;
            const double u = double(x) / side, v = double(y) / side;
            const double wave = std::sin((u * 7 + seed) * 3.1) * std::cos((v * 5 - seed) * 2.3);
            unsigned char* p = &rgba[(std::size_t(y) * side + x) * 4];
            // The waves and gradients stay inside a byte even with the grain of 0 to 7 on top, so
            // nothing wraps: red is at most 100 + 80 + 60 + 7 = 247 and at least 100 - 80 = 20.
            p[0] = static_cast<unsigned char>(std::lround(100 + 80 * wave + 60 * u)) + (grain & 7);
            p[1] =
                static_cast<unsigned char>(std::lround(90 + 70 * v + 40 * wave)) + (grain >> 8 & 7);
            p[2] = static_cast<unsigned char>(std::lround(120 - 60 * wave * v)) + (grain >> 16 & 7);
            p[3] = 255;
        }
    }
    return rgba;
}

// Write callback for stb_image_write, with the vector to fill as its context. It appends because
// the JPEG writer hands its output over in many pieces.
void appendBytes(void* context, void* data, int size) {
    auto& out = *static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

std::vector<unsigned char> pngOf(const std::vector<unsigned char>& rgba) {
    std::vector<unsigned char> png;
    // The last argument is the row stride in bytes: four channels a pixel with no padding between
    // rows.
    stbi_write_png_to_func(appendBytes, &png, side, side, 4, rgba.data(), side * 4);
    return png;
}

std::vector<unsigned char> jpegOf(const std::vector<unsigned char>& rgba) {
    std::vector<unsigned char> jpeg;
    // JPEG has no alpha, so the fourth channel is ignored; 90 is the quality out of 100.
    stbi_write_jpg_to_func(appendBytes, &jpeg, side, side, 4, rgba.data(), 90);
    return jpeg;
}

// GLB chunks must end on a multiple of four bytes. The filler differs by chunk: spaces keep the
// JSON parseable, zeros fill the binary one.
void padTo4(std::vector<unsigned char>& bytes, unsigned char with) {
    while (bytes.size() % 4 != 0) bytes.push_back(with);
}

// Lowest byte first whatever the host's order, as GLB demands: 0x46546c67 goes out as 67 6c 54 46,
// the letters glTF.
void put32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A quad whose material shows pictures.size() maps, each a PNG in the GLB's buffer.
std::vector<unsigned char> texturedGlb(const std::vector<std::vector<unsigned char>>& pictures) {
    std::vector<unsigned char> bin;
    const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const float coords[] = {0, 1, 1, 1, 1, 0, 0, 0};
    const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    // Returns the offset where the data starts and pads after it, so the next piece starts aligned
    // for floats and 32-bit indices. Positions land at 0 (48 bytes), coordinates at 48 (32),
    // indices at 80 (24), the first picture at 104.
    auto add = [&](const void* data, std::size_t size) {
        const std::size_t at = bin.size();
        bin.insert(bin.end(), static_cast<const unsigned char*>(data),
                   static_cast<const unsigned char*>(data) + size);
        padTo4(bin, 0);
        return at;
    };
    std::string views;
    // Takes the unpadded size, so a picture's view ends at its last real byte. The order of calls
    // sets the view numbers the accessors and images refer to.
    auto view = [&](std::size_t at, std::size_t size) {
        if (!views.empty()) views += ",";
        views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(at) +
                 ",\"byteLength\":" + std::to_string(size) + "}";
    };
    view(add(positions, sizeof positions), sizeof positions);
    view(add(coords, sizeof coords), sizeof coords);
    view(add(indices, sizeof indices), sizeof indices);
    std::string images, textures;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        view(add(pictures[i].data(), pictures[i].size()), pictures[i].size());
        // Views 0 to 2 hold the geometry, so picture i is view 3 + i.
        images += std::string(i ? "," : "") + "{\"bufferView\":" + std::to_string(3 + i) +
                  ",\"mimeType\":\"image/png\"}";
        textures += std::string(i ? "," : "") + "{\"source\":" + std::to_string(i) + "}";
    }
    // Fragments to be joined in order: the first opens the pbrMetallicRoughness object and the
    // second closes it. There are five, so no more than five pictures can be passed.
    const char* maps[] = {"\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}",
                          ",\"metallicRoughnessTexture\":{\"index\":1}}",
                          ",\"normalTexture\":{\"index\":2}", ",\"occlusionTexture\":{\"index\":3}",
                          ",\"emissiveTexture\":{\"index\":4},\"emissiveFactor\":[1,1,1]"};
    std::string material;
    for (std::size_t i = 0; i < pictures.size(); ++i) material += maps[i];
    // With one picture the closing fragment is never added, so the brace is closed here.
    if (pictures.size() == 1) material += "}";
    std::string json =
        "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
        "\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,"
        "\"TEXCOORD_0\":1},\"indices\":2,\"material\":0}]}],\"materials\":[{" +
        material +
        "}],\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":4,\"type\":"
        "\"VEC3\",\"min\":[0,0,0],\"max\":[1,1,0]},{\"bufferView\":1,\"componentType\":5126,"
        "\"count\":4,\"type\":\"VEC2\"},{\"bufferView\":2,\"componentType\":5125,\"count\":6,"
        "\"type\":\"SCALAR\"}],\"bufferViews\":[" +
        views + "],\"images\":[" + images + "],\"textures\":[" + textures +
        "],\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) + "}]}";
    std::vector<unsigned char> jsonChunk(json.begin(), json.end());
    // Must come before the lengths are written, since both the total and the chunk length count
    // the padding.
    padTo4(jsonChunk, ' ');
    std::vector<unsigned char> glb;
    put32(glb, 0x46546c67);
    put32(glb, 2);
    // The 12-byte file header, then an 8-byte header (length and type) ahead of each of the two
    // chunks.
    put32(glb, std::uint32_t(12 + 8 + jsonChunk.size() + 8 + bin.size()));
    put32(glb, std::uint32_t(jsonChunk.size()));
    put32(glb, 0x4e4f534a);
    glb.insert(glb.end(), jsonChunk.begin(), jsonChunk.end());
    put32(glb, std::uint32_t(bin.size()));
    put32(glb, 0x004e4942);
    glb.insert(glb.end(), bin.begin(), bin.end());
    return glb;
}

fs::path dataFolder() {
    const fs::path folder = fs::temp_directory_path() / "torvex-bench-pictures";
    fs::create_directories(folder);
    return folder;
}

// The model files once a run: five PNGs of their own paint, the GLBs of one and of all five.
const fs::path& glbOf(std::size_t pictures) {
    static const std::vector<fs::path> paths = [] {
        std::vector<std::vector<unsigned char>> pngs;
        for (int seed = 0; seed < 5; ++seed) pngs.push_back(pngOf(paintedPixels(seed)));
        std::vector<fs::path> made;
        for (std::size_t count : {std::size_t{1}, std::size_t{5}}) {
            const fs::path path = dataFolder() / ("quad-" + std::to_string(count) + "png.glb");
            const std::vector<unsigned char> glb = texturedGlb(
                std::vector<std::vector<unsigned char>>(pngs.begin(), pngs.begin() + count));
            // The stream is a temporary, so the file is flushed and closed by the end of this
            // statement, before its path is handed out.
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(glb.data()), std::streamsize(glb.size()));
            made.push_back(path);
        }
        return made;
    }();
    // Any count but 1 gets the five-picture file.
    return paths[pictures == 1 ? 0 : 1];
}

const std::vector<unsigned char>& theJpeg() {
    static const std::vector<unsigned char> jpeg = jpegOf(paintedPixels(7));
    return jpeg;
}

void importGlb(benchmark::State& state, std::size_t pictures) {
    const std::string path = glbOf(pictures).string();
    for (auto _ : state) {
        ImportedModel model;
        LoadFailure failure;
        // The picture count is checked too, so an import that dropped pictures can't pass as a
        // fast one.
        if (!importModel(path.c_str(), ImportOptions{}, model, failure) ||
            model.images.size() != pictures) {
            state.SkipWithError(failure.text());
            break;
        }
        benchmark::DoNotOptimize(model.images.data());
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(path));
}

void jpegThroughTheProgram(benchmark::State& state) {
    const std::vector<unsigned char>& jpeg = theJpeg();
    for (auto _ : state) {
        ModelImage image;
        LoadFailure failure;
        // The image is made anew each round, so getting its storage is part of the time.
        if (!decodeImage(jpeg.data(), jpeg.size(), image, failure)) {
            state.SkipWithError(failure.text());
            break;
        }
        benchmark::DoNotOptimize(image.pixels.data());
    }
}

#ifdef TORVEX_BENCH_TURBOJPEG
void jpegThroughTurboJpeg(benchmark::State& state) {
    const std::vector<unsigned char>& jpeg = theJpeg();
    tjhandle handle = tjInitDecompress();
    for (auto _ : state) {
        // Allocated inside the loop to match the program's side, which also starts each round
        // without storage.
        PixelBytes pixels(std::size_t(side) * side * 4);
        if (tjDecompress2(handle, jpeg.data(), jpeg.size(), pixels.data(), side, side * 4, side,
                          TJPF_RGBA, 0) != 0) {
            state.SkipWithError(tjGetErrorStr2(handle));
            // Leaves the loop rather than the function, so the handle is still destroyed.
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(handle);
}
BENCHMARK(jpegThroughTurboJpeg)->Name("pictures/jpeg2048/turbojpeg")->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(jpegThroughTheProgram)->Name("pictures/jpeg2048/program")->Unit(benchmark::kMillisecond);
// Wall time decides here: the default CPU time counts the calling thread alone and would miss work
// done on others.
BENCHMARK_CAPTURE(importGlb, one, std::size_t{1})
    ->Name("pictures/glb/1png2048")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(importGlb, five, std::size_t{5})
    ->Name("pictures/glb/5png2048")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
