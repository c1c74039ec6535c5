// Fuzz target for the mesh file reader: whatever the bytes, it must neither crash nor ask for
// storage the file could never fill, and it must read a file the same for its line endings.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "import/own/ModelFile.h"
#include "tests/support/AllocationWatch.h"
#include "tests/support/LineEndings.h"

namespace {

// Loaded before each input, so a failed load is seen to leave nothing of it behind.
constexpr std::string_view earlierModel = "Vertex Count: 1\n\nData:\n\n1 2 3 4 5 6 7 8\n";

// Compared bit for bit: a sign of zero read differently is a different mesh.
bool sameMesh(const ModelData& a, const ModelData& b) {
    if (a.vertexCount != b.vertexCount) return false;
    if (a.vertexCount == 0) return a.vertices.empty() && b.vertices.empty();
    return std::memcmp(a.vertices.data(), b.vertices.data(),
                       static_cast<std::size_t>(a.vertexCount) * sizeof(ModelVertex)) == 0;
}

// The mesh as our own model file, with every value written to the digits that bring the
// same float back.
std::string writtenOut(const ModelData& model) {
    std::string text = "Vertex Count: " + std::to_string(model.vertexCount) + "\n\nData:\n\n";
    char value[32];
    for (int i = 0; i < model.vertexCount; ++i) {
        const ModelVertex& v = model.vertices[i];
        const float fields[] = {v.x, v.y, v.z, v.tu, v.tv, v.nx, v.ny, v.nz};
        for (std::size_t k = 0; k < 8; ++k) {
            std::snprintf(value, sizeof value, "%.9g", static_cast<double>(fields[k]));
            text += value;
            text += k == 7 ? '\n' : ' ';
        }
    }
    return text;
}

void checkLoadedMesh(const ModelData& model) {
    fuzzCheck(model.vertexCount >= 0 && model.vertexCount < vertexCountLimit,
              "a loaded count outside 0 to 2^27 - 1");
    fuzzCheck((!model.vertices.empty()) == (model.vertexCount > 0),
              "vertex storage present exactly when there are vertices");
    for (int i = 0; i < model.vertexCount; ++i) {
        const ModelVertex& v = model.vertices[i];
        const float fields[] = {v.x, v.y, v.z, v.tu, v.tv, v.nx, v.ny, v.nz};
        for (float f : fields) fuzzCheck(std::isfinite(f), "a loaded value that is not finite");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    ModelData model;
    fuzzCheck(parseModelText(earlierModel, model), "the earlier model loads");
    allocationWatch::reset();
    const bool loaded = parseModelText(bytes, model);
    // Every vertex takes at least 16 of the file's characters and 32 bytes of storage.
    fuzzCheck(allocationWatch::largestRequest() <= 2 * (size + 1),
              "vertex storage beyond twice the file's size");
    if (loaded) {
        checkLoadedMesh(model);
    } else {
        fuzzCheck(model.vertexCount == 0 && model.vertices.empty(),
                  "a failed load left a mesh behind");
    }

    // Without a CR of its own, the file written with CR LF line breaks is the same file.
    if (bytes.find('\r') == std::string_view::npos) {
        ModelData crLfModel;
        const bool crLfLoaded = parseModelText(withCrLf(bytes), crLfModel);
        fuzzCheck(crLfLoaded == loaded, "the CR LF file loads differently");
        fuzzCheck(sameMesh(crLfModel, model), "the CR LF file gives a different mesh");
    }

    if (loaded) {
        ModelData again;
        fuzzCheck(parseModelText(writtenOut(model), again), "the mesh written out does not load");
        fuzzCheck(sameMesh(again, model), "the mesh written out reads back differently");
    }
    return 0;
}
