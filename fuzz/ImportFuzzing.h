// What the model-import fuzz targets share: a folder of small files a fuzzed model may
// name (a material file, a picture, a buffer), and the promises every import must keep.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "import/FormatReaders.h"
#include "import/ModelFinish.h"
#include "import/ModelFolder.h"
#include "import/ModelTree.h"
#include "platform/LoadFailure.h"
#include "tests/support/ScratchDir.h"

namespace importFuzzing {

// A 2 x 2 RGBA PNG: a red row above a blue one.
inline constexpr unsigned char picture[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72,
    0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0x00, 0x42, 0xff, 0x19, 0x60, 0x0c, 0x00, 0x43, 0xce, 0x07, 0xf9, 0x58, 0xed,
    0x66, 0xa0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

inline std::optional<ScratchDir> folder;

inline void writeFile(const std::string& name, const void* bytes, std::size_t size) {
    const std::string path = (folder->path() / name).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    fuzzCheck(file != nullptr, "a fixture file opens");
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    fuzzCheck(std::fclose(file) == 0 && written, "a fixture file is written");
}

// The folder, made once a process.
inline void prepareFolder() {
    if (folder) return;
    folder.emplace("torvex-fuzz-import");
    fuzzCheck(!folder->path().empty(), "the scratch folder is made");
    const char material[] =
        "newmtl a\nKd 0.5 0.25 1\nmap_Kd t.png\nnewmtl b\nKd 1 1 1\n"
        "newmtl c\nd 0.5\nKe 1 1 0\nPr 0.25\nPm 1\nmap_Bump -bm 2 t.png\nmap_d t.png\n"
        "map_Pr t.png\nmap_Pm t.png\nmap_Ke t.png\n";
    writeFile("m.mtl", material, sizeof material - 1);
    writeFile("t.png", picture, sizeof picture);
    // A triangle's three positions, then three texture coordinates, as glTF lays them out.
    const float buffer[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1};
    writeFile("b.bin", buffer, sizeof buffer);
}

// Whatever the bytes, one reason on failure and an empty model; on success a model that
// passes every check, which drawing it relies on.
template <typename Parse>
void importOnce(Parse parse, const std::uint8_t* data, std::size_t size) {
    prepareFolder();
    ModelFolder modelFolder;
    modelFolder.openAt(folder->path().string());
    ReadModel read;
    LoadFailure failure;
    ImportedModel model;
    bool imported = parse(data, size, modelFolder, read, failure);
    if (imported) imported = finishModel(read, ImportOptions{}, model, failure);
    if (!imported) {
        fuzzCheck(!failure.empty(), "a refused model says why");
        fuzzCheck(model.vertices.empty() && model.indices.empty() && model.parts.empty(),
                  "a refused model is left empty");
        return;
    }
    LoadFailure recheck;
    fuzzCheck(checkModel(model, recheck), "a finished model passes the checks");
    bool onlyTriangles = true;
    for (const ModelPart& part : model.parts) {
        onlyTriangles = onlyTriangles && part.primitive == PrimitiveKind::triangles;
    }
    for (const ModelVertex& v : model.vertices) {
        const float lengthSquared = v.nx * v.nx + v.ny * v.ny + v.nz * v.nz;
        fuzzCheck(
            read.hasNormals || !onlyTriangles || (lengthSquared > 0.99f && lengthSquared < 1.01f),
            "a made normal has unit length");
    }
    // Whatever normals the file gave, a triangle's corners draw with one of some length.
    for (const ModelPart& part : model.parts) {
        if (part.primitive != PrimitiveKind::triangles) continue;
        for (std::size_t i = part.firstIndex; i < std::size_t{part.firstIndex} + part.indexCount;
             ++i) {
            fuzzCheck(hasSoundNormal(model.vertices[model.indices[i]]),
                      "a triangle's normal is a number of some length");
        }
    }
    fuzzCheck(model.extras.empty() || model.extras.size() == model.vertices.size(),
              "extras come one a vertex");
    if (model.extraKinds.tangents) {
        for (const ModelVertexExtra& extra : model.extras) {
            const float* t = extra.tangent;
            const float lengthSquared = t[0] * t[0] + t[1] * t[1] + t[2] * t[2];
            fuzzCheck(lengthSquared > 0.99f && lengthSquared < 1.01f, "a tangent has unit length");
            fuzzCheck(t[3] == 1.0f || t[3] == -1.0f, "a tangent's side is +1 or -1");
        }
    }
    for (const ModelImage& image : model.images) {
        fuzzCheck(image.pixels.size() == std::size_t(image.width) * image.height * 4,
                  "a picture holds width * height * 4 bytes");
    }
    // Drawn out of its tree, as the converter writes it, the model is still one the checks
    // pass, or one refused for its size alone.
    // (Drawn out, a model keeps only its triangles: one of points alone has none to check.)
    LoadFailure baking;
    if (!onlyTriangles) return;
    if (bakeNodes(model, baking)) {
        fuzzCheck(checkModel(model, recheck), "a model drawn out of its tree passes the checks");
    } else {
        fuzzCheck(!baking.empty(), "a model too large to draw out says why");
    }
}

}  // namespace importFuzzing
