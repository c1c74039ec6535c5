// Fuzz target for the Draco path of the glTF import: the input's first byte chooses which
// Draco attributes the primitive names, the rest is the Draco stream, put in a GLB as an
// exporter puts it. Whatever the stream claims, the import ends in a checked model or one
// reason, its counts held to the model's limits before the library decodes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/ImportFuzzing.h"

namespace {

void putWord(std::vector<std::uint8_t>& bytes, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(std::uint8_t(word >> shift));
}

// Positions always, texture coordinates and normals where the choice's bits say; each names
// the Draco attribute of a unique id from 0 to 3.
std::string json(std::uint8_t choice, std::size_t streamBytes) {
    std::string attributes = "\"POSITION\":0", ids = "\"POSITION\":" + std::to_string(choice & 3);
    if (choice & 0x10) {
        attributes += ",\"TEXCOORD_0\":1";
        ids += ",\"TEXCOORD_0\":" + std::to_string((choice >> 2) & 3);
    }
    if (choice & 0x20) {
        attributes += ",\"NORMAL\":2";
        ids += ",\"NORMAL\":" + std::to_string((choice >> 6) & 3);
    }
    char text[1536];
    std::snprintf(
        text, sizeof text,
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
        R"("meshes":[{"primitives":[{"attributes":{%s},"indices":3,)"
        R"("extensions":{"KHR_draco_mesh_compression":{"bufferView":0,"attributes":{%s}}}}]}],)"
        R"("buffers":[{"byteLength":%zu}],"bufferViews":[{"buffer":0,"byteLength":%zu}],)"
        R"("accessors":[{"componentType":5126,"count":3,"type":"VEC3"},)"
        R"({"componentType":5126,"count":3,"type":"VEC2"},)"
        R"({"componentType":5126,"count":3,"type":"VEC3"},)"
        R"({"componentType":5125,"count":3,"type":"SCALAR"}],)"
        R"("extensionsUsed":["KHR_draco_mesh_compression"],)"
        R"("extensionsRequired":["KHR_draco_mesh_compression"]})",
        attributes.c_str(), ids.c_str(), (streamBytes + 3) / 4 * 4, streamBytes);
    std::string out = text;
    out.append((4 - out.size() % 4) % 4, ' ');
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t streamBytes = size - 1;
    const std::string text = json(data[0], streamBytes);
    const std::size_t binBytes = (streamBytes + 3) / 4 * 4;
    std::vector<std::uint8_t> glb;
    putWord(glb, 0x46546C67);  // "glTF"
    putWord(glb, 2);
    putWord(glb, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + binBytes));
    putWord(glb, static_cast<std::uint32_t>(text.size()));
    putWord(glb, 0x4E4F534A);  // "JSON"
    glb.insert(glb.end(), text.begin(), text.end());
    putWord(glb, static_cast<std::uint32_t>(binBytes));
    putWord(glb, 0x004E4942);  // "BIN\0"
    glb.insert(glb.end(), data + 1, data + size);
    glb.resize(glb.size() + (binBytes - streamBytes), 0);
    importFuzzing::importOnce(&parseGltf, glb.data(), glb.size());
    return 0;
}
