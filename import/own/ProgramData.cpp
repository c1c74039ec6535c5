// Reading the mesh text and the TGA into the in-memory model's own types.
#include "import/own/ProgramData.h"

#include <cstring>

#include "platform/LoadFailure.h"
#include "scene/ModelFile.h"
#include "scene/TgaFile.h"

bool readMeshText(const char* path, ImportedModel& model, LoadFailure& failure) {
    model = ImportedModel{};
    ModelData data;
    // GL counts v from the picture's bottom row, the file from its top: the reader turns
    // each v over as it stores it, so no pass over the vertices is added for that.
    if (!loadModelFile(path, data, &failure, ModelReading{.vFromBottom = true})) return false;
    const auto count = static_cast<std::size_t>(data.vertexCount);
    model.vertices.resize(count);
    if (count != 0) std::memcpy(model.vertices.data(), data.vertices.get(), count * sizeof(ModelVertex));
    data.vertices.reset();
    model.indices.resize(count);
    for (std::size_t i = 0; i < count; ++i) model.indices[i] = static_cast<std::uint32_t>(i);
    model.vFromBottom = true;
    model.materials.resize(1);
    model.parts.push_back({.firstIndex = 0, .indexCount = static_cast<std::uint32_t>(count),
                           .material = 0});
    giveSingleNode(model);
    return true;
}

bool readTgaPicture(const char* path, ModelImage& image, LoadFailure& failure) {
    image = ModelImage{};
    TgaImage tga;
    if (!loadTgaFile(path, tga, &failure)) return false;
    image.width = tga.width;
    image.height = tga.height;
    image.channels = ModelImage::Channels::bgra;
    image.bottomRowFirst = true;
    const std::size_t bytes = static_cast<std::size_t>(tga.width) * tga.height * 4;
    image.pixels.resize(bytes);
    if (bytes != 0) std::memcpy(image.pixels.data(), tga.pixels.get(), bytes);
    return true;
}
