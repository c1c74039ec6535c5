// Writes the benchmarks' sphere Draco- and meshopt-compressed, through the libraries' encoders.
#include "tools/CompressedBenchModels.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <draco/compression/encode.h>
#include <draco/mesh/mesh.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#include <meshoptimizer.h>

namespace benchModels {

namespace {

// Turns one sphere into two kinds of compressed GLB. Each writer takes the plain arrays from
// sphereBuffers, runs them through its library's encoder into a binary chunk, has glbJson describe
// that chunk, and passes both to writeGlbContainer. The Draco path packs the whole mesh into a
// single blob whose attributes are found by id, while the meshopt path makes four separate
// streams, each with its own buffer view. The JSON is built after encoding because it quotes the
// encoded lengths. A failed encoding returns false before the container is written, and
// writeCompressedModels then stops.
constexpr int glFloat = 5126;
constexpr int glUnsignedInt = 5125;
constexpr int glArrayBuffer = 34962;
constexpr int glElementArrayBuffer = 34963;

// The result must stay under 1024 characters, since snprintf cuts longer text without any sign
// here. Long JSON is therefore joined from strings, with only its short pieces passed through
// this. The values go through C varargs, so strings are passed as c_str() and each conversion must
// match its argument's type.
std::string format(const char* pattern, auto... values) {
    char text[1024];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// What both forms share around their primitive: the scene, node, material and accessors of
// the plain GLB, the accessors' views given (or none, "").
std::string glbJson(const SphereBuffers& sphere, const std::string (&views)[4],
                    const std::string& extensions, const std::string& buffers,
                    const std::string& bufferViews, const char* used) {
    const long long vertices = static_cast<long long>(sphere.positions.size() / 3);
    const long long indices = static_cast<long long>(sphere.indices.size());
    std::string json =
        R"({"asset":{"version":"2.0","generator":"torvex_make_bench_models"},)"
        R"("scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0,"name":"sphere"}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1,"TEXCOORD_0":2},)"
        R"("indices":3,"material":0)" +
        extensions + "}]}]," +
        R"("materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0.8,0.8,0.8,1],)"
        R"("metallicFactor":0}}],)" +
        "\"buffers\":[" + buffers + "],\"bufferViews\":[" + bufferViews + "],";
    // Each views entry is spliced in right after the opening brace, so it must be empty or end in
    // a comma: "bufferView":0, gives {"bufferView":0,"componentType":5126. Nine significant digits
    // are enough for a float to read back exactly, which keeps the bounds equal to the stored
    // positions.
    json += format(R"("accessors":[{%s"componentType":%d,"count":%lld,"type":"VEC3",)"
                   R"("min":[%.9g,%.9g,%.9g],"max":[%.9g,%.9g,%.9g]},)",
                   views[0].c_str(), glFloat, vertices, double(sphere.low[0]),
                   double(sphere.low[1]), double(sphere.low[2]), double(sphere.high[0]),
                   double(sphere.high[1]), double(sphere.high[2]));
    json += format(R"({%s"componentType":%d,"count":%lld,"type":"VEC3"},)", views[1].c_str(),
                   glFloat, vertices);
    json += format(R"({%s"componentType":%d,"count":%lld,"type":"VEC2"},)", views[2].c_str(),
                   glFloat, vertices);
    json += format(R"({%s"componentType":%d,"count":%lld,"type":"SCALAR"}],)", views[3].c_str(),
                   glUnsignedInt, indices);
    json += format(R"("extensionsUsed":["%s"],"extensionsRequired":["%s"]})", used, used);
    return json;
}

// Rounds the length up to a multiple of four with zero bytes: 13 becomes 16 / 4 * 4 = 16, while 12
// becomes 15 / 4 * 4 = 12 and gains nothing.
void pad(std::vector<char>& bytes) {
    bytes.resize((bytes.size() + 3) / 4 * 4, 0);
}

}  // namespace

// Copies the sphere into a draco::Mesh, attributes first and faces second, encodes it as one blob
// and points the primitive's extension at that blob. The accessors get no buffer view and give
// only type, count and bounds.
bool writeDracoGlbFile(const char* path, const ModelSize& size) {
    const SphereBuffers sphere = sphereBuffers(size);
    const std::uint32_t points = static_cast<std::uint32_t>(sphere.positions.size() / 3);
    draco::Mesh mesh;
    mesh.set_num_points(points);
    const struct {
        draco::GeometryAttribute::Type type;
        const std::vector<float>* values;
        int components;
    } attributes[] = {{draco::GeometryAttribute::POSITION, &sphere.positions, 3},
                      {draco::GeometryAttribute::NORMAL, &sphere.normals, 3},
                      {draco::GeometryAttribute::TEX_COORD, &sphere.texcoords, 2}};
    std::uint32_t ids[3];
    for (int a = 0; a < 3; ++a) {
        draco::GeometryAttribute attribute;
        const int components = attributes[a].components;
        attribute.Init(attributes[a].type, nullptr, static_cast<std::int8_t>(components),
                       draco::DT_FLOAT32, false, static_cast<std::int64_t>(4 * components), 0);
        // True asks for the identity mapping, point p using value p, which fits because the
        // sphere's arrays already hold one entry per vertex in all three attributes. The loop
        // below can then store value p without any index table.
        const int id = mesh.AddAttribute(attribute, true, points);
        draco::PointAttribute* made = mesh.attribute(id);
        for (std::uint32_t p = 0; p < points; ++p) {
            made->SetAttributeValue(draco::AttributeValueIndex(p),
                                    attributes[a].values->data() + std::size_t(p) * components);
        }
        // The JSON must name each attribute by the unique id the encoded data carries, so the id
        // is read back from the mesh and not assumed to be the loop's index.
        ids[a] = made->unique_id();
    }
    for (std::size_t f = 0; f < sphere.indices.size() / 3; ++f) {
        draco::Mesh::Face face;
        for (int c = 0; c < 3; ++c) face[c] = draco::PointIndex(sphere.indices[3 * f + c]);
        mesh.AddFace(face);
    }
    draco::Encoder encoder;
    encoder.SetAttributeQuantization(draco::GeometryAttribute::POSITION, 14);
    encoder.SetAttributeQuantization(draco::GeometryAttribute::NORMAL, 10);
    encoder.SetAttributeQuantization(draco::GeometryAttribute::TEX_COORD, 12);
    encoder.SetEncodingMethod(draco::MESH_EDGEBREAKER_ENCODING);
    draco::EncoderBuffer encoded;
    const draco::Status status = encoder.EncodeMeshToBuffer(mesh, &encoded);
    if (!status.ok()) {
        std::fprintf(stderr, "%s: the Draco encoder says: %s\n", path, status.error_msg());
        return false;
    }
    std::vector<char> binary(encoded.data(), encoded.data() + encoded.size());
    const std::string none[4] = {"", "", "", ""};
    const std::string extension =
        format(R"(,"extensions":{"KHR_draco_mesh_compression":{"bufferView":0,)"
               R"("attributes":{"POSITION":%u,"NORMAL":%u,"TEXCOORD_0":%u}}})",
               ids[0], ids[1], ids[2]);
    // The buffer's length is rounded up to match the padding writeGlbContainer adds, while the
    // view keeps the exact encoded length: a blob of 1001 bytes gives a buffer of 1004 and a view
    // of 1001.
    const std::string json = glbJson(
        sphere, none, extension, format(R"({"byteLength":%zu})", (binary.size() + 3) / 4 * 4),
        format(R"({"buffer":0,"byteOffset":0,"byteLength":%zu})", binary.size()),
        "KHR_draco_mesh_compression");
    return writeGlbContainer(path, json, binary);
}

bool writeMeshoptGlbFile(const char* path, const ModelSize& size) {
    const SphereBuffers sphere = sphereBuffers(size);
    const std::size_t vertices = sphere.positions.size() / 3;
    // The versions our decoder reads, whatever the library's own default.
    meshopt_encodeVertexVersion(0);
    // Both version calls set state global to the library, so they must come before the encoding
    // below and stay in force for later encodings in the same process.
    meshopt_encodeIndexVersion(1);
    std::vector<char> binary;
    std::string views;
    std::size_t plainOffset = 0;
    // Encodes one array, appends it to binary and adds its view to the JSON. Two offsets advance
    // side by side: binary.size() is where the compressed bytes start in buffer 0, and plainOffset
    // is where the decoded bytes would start in buffer 1. With 1000 vertices the plain offsets are
    // 0, 12000, 24000 and 32000.
    auto addView = [&](const void* data, std::size_t count, std::size_t stride, bool indices) {
        std::vector<unsigned char> encoded(indices
                                               ? meshopt_encodeIndexBufferBound(count, vertices)
                                               : meshopt_encodeVertexBufferBound(count, stride));
        const std::size_t length =
            indices
                ? meshopt_encodeIndexBuffer(encoded.data(), encoded.size(),
                                            static_cast<const unsigned int*>(data), count)
                : meshopt_encodeVertexBuffer(encoded.data(), encoded.size(), data, count, stride);
        // The encoders return 0 when they fail; nothing has been added to views or binary by then.
        if (length == 0) return false;
        if (!views.empty()) views += ",";
        // Must run before the insert below, while binary.size() is still this stream's start. The
        // outer view gives a byteStride for vertex data only, as glTF does not allow one on an
        // index view; the extension object needs it for both, 4 for the indices.
        views += format(R"({"buffer":1,"byteOffset":%zu,"byteLength":%zu,%s"target":%d,)"
                        R"("extensions":{"EXT_meshopt_compression":{"buffer":0,)"
                        R"("byteOffset":%zu,"byteLength":%zu,"byteStride":%zu,"count":%zu,)"
                        R"("mode":"%s"}}})",
                        plainOffset, count * stride,
                        indices ? "" : format(R"("byteStride":%zu,)", stride).c_str(),
                        indices ? glElementArrayBuffer : glArrayBuffer, binary.size(), length,
                        stride, count, indices ? "TRIANGLES" : "ATTRIBUTES");
        binary.insert(binary.end(), encoded.begin(), encoded.begin() + std::ptrdiff_t(length));
        // Makes the next stream start on a four-byte boundary; the view's own length stays the
        // unpadded one.
        pad(binary);
        plainOffset += count * stride;
        return true;
    };
    // The order fixes the view numbers 0 to 3 that the names below and glbJson's accessors rely
    // on. The first failure skips the remaining calls.
    if (!addView(sphere.positions.data(), vertices, 12, false) ||
        !addView(sphere.normals.data(), vertices, 12, false) ||
        !addView(sphere.texcoords.data(), vertices, 8, false) ||
        !addView(sphere.indices.data(), sphere.indices.size(), 4, true)) {
        std::fprintf(stderr, "%s: the meshopt encoder wrote nothing\n", path);
        return false;
    }
    const std::string named[4] = {R"("bufferView":0,)", R"("bufferView":1,)", R"("bufferView":2,)",
                                  R"("bufferView":3,)"};
    // Read only after all four views are added, when both totals are final. Buffer 1 declares the
    // full decoded size.
    const std::string buffers =
        format(R"({"byteLength":%zu},{"byteLength":%zu,)"
               R"("extensions":{"EXT_meshopt_compression":{"fallback":true}}})",
               binary.size(), plainOffset);
    return writeGlbContainer(
        path, glbJson(sphere, named, "", buffers, views, "EXT_meshopt_compression"), binary);
}

bool writeCompressedModels(const std::string& directory) {
    using Writer = bool (*)(const char*, const ModelSize&);
    const struct {
        const char* form;
        Writer write;
    } writers[] = {{"draco.glb", writeDracoGlbFile}, {"meshopt.glb", writeMeshoptGlbFile}};
    for (const ModelSize& size : modelSizes) {
        // Leaves the 100k and 1m sizes, so a full run writes four files.
        if (!size.everyForm) continue;
        for (const auto& writer : writers) {
            const std::string path = directory + "/" + modelFileName(size, writer.form);
            if (!writer.write(path.c_str(), size)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return false;
            }
        }
    }
    return true;
}

}  // namespace benchModels
