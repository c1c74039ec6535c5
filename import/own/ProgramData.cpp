// Reading the mesh text into the in-memory model: its vertices as the reader stored them,
// no copy made.
#include "import/own/ProgramData.h"

#include <new>

#include "import/own/ModelFile.h"
#include "platform/LoadFailure.h"

bool readMeshText(const char* path, ImportedModel& model, LoadFailure& failure) {
    model = ImportedModel{};
    ModelData data;
    // GL counts v from the picture's bottom row, the file from its top: the reader turns
    // each v over as it stores it, so no pass over the vertices is added for that.
    if (!loadModelFile(path, data, &failure, ModelReading{.vFromBottom = true})) return false;
    const auto count = static_cast<std::size_t>(data.vertexCount);
    try {
        // The index buffer GL draws from: every vertex in turn, three a triangle.
        model.indices.resize(count);
    } catch (const std::bad_alloc&) {
        failure.set("no memory for the GL copy of its %d vertices", data.vertexCount);
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) model.indices[i] = static_cast<std::uint32_t>(i);
    model.vertices = std::move(data.vertices);
    model.vFromBottom = true;
    model.materials.resize(1);
    model.parts.push_back(
        {.firstIndex = 0, .indexCount = static_cast<std::uint32_t>(count), .material = 0});
    giveSingleNode(model);
    return true;
}
