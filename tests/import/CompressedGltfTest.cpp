// Compressed glTF: our meshopt decoder held bit for bit to the library's on the same streams,
// compressed files opening with the vertices of their plain twins, corrupt data refused with
// its line, and what a build without Draco or WebP says.
#include <gtest/gtest.h>

#include <draco/compression/encode.h>
#include <draco/mesh/triangle_soup_mesh_builder.h>
#include <meshoptimizer.h>
#include <webp/encode.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "import/CompressedGltf.h"
#include "import/ImageReader.h"
#include "import/MeshoptDecoder.h"
#include "import/ModelFolder.h"
#include "import/ModelImport.h"
#include "platform/LoadFailure.h"
#include "tests/import/ModelFixtures.h"
#include "tests/support/ScratchDir.h"

#include <nlohmann/json.hpp>
#include "import/TinyGltf.h"

namespace {

using namespace model_fixtures;
namespace fs = std::filesystem;

// Copies the values as they lie in memory, in the machine's own byte order and with no gaps. Three
// 16-bit indices become 6 bytes, and the size follows from T, so the caller must hand over the
// type the file is to hold.
template <typename T>
std::vector<unsigned char> bytesOf(const std::vector<T>& values) {
    std::vector<unsigned char> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// ---- the decoder against the library ----

struct VertexCase {
    // Also becomes the test's name through the lambda at the instantiation, so it must be unique
    // in the list and made of letters, digits or underscores.
    const char* name;
    std::size_t stride;
    std::size_t count;
    bool structured;  // slowly changing values, as real attributes are; else noise
};

class MeshoptVertices : public testing::TestWithParam<VertexCase> {};

// Encodes with the library, then decodes the same stream twice, once by our decoder and once by
// the library's. The vertex codec loses nothing, so both results must equal the input as well as
// each other.
TEST_P(MeshoptVertices, DecodeAsTheLibraryDoes) {
    const VertexCase& c = GetParam();
    // A fixed seed makes a run repeatable: mt19937's sequence is set by the standard, so a failing
    // stream comes back the same on the next run.
    std::mt19937 random(7);
    std::vector<unsigned char> plain(c.count * c.stride);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const std::size_t element = i / c.stride, byte = i % c.stride;
        // In the structured case each byte column climbs at its own rate with a little jitter:
        // element 30, byte 1 gives 30 * 2 / 3 = 20, plus 0 to 2. Values past 255 wrap in the cast,
        // so byte deltas that cross zero are covered too.
        plain[i] = c.structured
                       ? static_cast<unsigned char>(element * (byte + 1) / 3 + random() % 3)
                       : static_cast<unsigned char>(random());
    }
    // The bound is only the worst case. The encoder returns the length it used and the buffer is
    // cut to that, since the decoders take the given length as the stream's end and would misread
    // a longer one.
    std::vector<unsigned char> encoded(meshopt_encodeVertexBufferBound(c.count, c.stride));
    encoded.resize(meshopt_encodeVertexBuffer(encoded.data(), encoded.size(), plain.data(), c.count,
                                              c.stride));
    std::vector<unsigned char> ours(plain.size()), theirs(plain.size());
    LoadFailure failure;
    ASSERT_TRUE(meshopt::decodeAttributes(ours.data(), c.count, c.stride, encoded.data(),
                                          encoded.size(), failure))
        << failure.text();
    ASSERT_EQ(meshopt_decodeVertexBuffer(theirs.data(), c.count, c.stride, encoded.data(),
                                         encoded.size()),
              0);
    // Comparing with the library first shows whether a failure is ours alone; the comparison with
    // the input then covers a mistake both sides might share.
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(ours, plain);
}

// The counts are chosen to end in a part block. With blocks of 256, 1000 positions leave 232 and
// 777 noise elements leave 9; at stride 64 a block holds 128, so 300 leave 44; at stride 256 it
// holds 32, so 70 leave 6. The empty case still has a stream to decode, one without elements.
INSTANTIATE_TEST_SUITE_P(
    Streams, MeshoptVertices,
    testing::Values(VertexCase{"none", 12, 0, true}, VertexCase{"one", 4, 1, true},
                    VertexCase{"positions", 12, 1000, true}, VertexCase{"noise", 16, 777, false},
                    // Blocks of fewer elements than 256 (8192 / stride), and the widest element.
                    VertexCase{"wide", 64, 300, true}, VertexCase{"widest", 256, 70, false},
                    VertexCase{"widestStructured", 256, 100, true}),
    [](const auto& info) { return std::string(info.param.name); });

// One index stream: the codec that writes it, the width of the indices our decoder must put out,
// and how they are spread.
struct IndexCase {
    const char* name;
    meshopt::Mode mode;
    std::size_t stride;
    bool scattered;  // indices all over the vertices; else a mesh's locality
};

class MeshoptIndices : public testing::TestWithParam<IndexCase> {};

// Our decoder writes indices at the case's stride while the library is asked for 4 bytes, so one
// set of expected values serves both widths.
TEST_P(MeshoptIndices, DecodeAsTheLibraryDoes) {
    const IndexCase& c = GetParam();
    // The version is a global setting of the library. It is set wherever this program encodes
    // indices, so that no test depends on which one ran before it.
    meshopt_encodeIndexVersion(1);
    std::mt19937 random(11);
    const std::size_t triangles = 3000, vertices = 2000;
    std::vector<unsigned> indices(3 * triangles);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // In the local case triangle 100 takes its corners from 100 to 103, 101 to 104 and 102 to
        // 105, so neighbours often share vertices and the codec's short codes are used. The
        // scattered case gives it few such chances. The remainder keeps the 3000 triangles within
        // the 2000 vertices.
        indices[i] = c.scattered ? unsigned(random() % vertices)
                                 : unsigned((i / 3 + i % 3 + random() % 4) % vertices);
    }
    std::vector<unsigned char> encoded;
    std::vector<unsigned> theirs(indices.size());
    // The two codecs have separate stream formats: one works on whole triangles, the other on a
    // plain run of indices. Encoder, bound and decoder must come from the same pair.
    if (c.mode == meshopt::Mode::triangles) {
        encoded.resize(meshopt_encodeIndexBufferBound(indices.size(), vertices));
        encoded.resize(meshopt_encodeIndexBuffer(encoded.data(), encoded.size(), indices.data(),
                                                 indices.size()));
        ASSERT_EQ(meshopt_decodeIndexBuffer(theirs.data(), indices.size(), 4, encoded.data(),
                                            encoded.size()),
                  0);
    } else {
        encoded.resize(meshopt_encodeIndexSequenceBound(indices.size(), vertices));
        encoded.resize(meshopt_encodeIndexSequence(encoded.data(), encoded.size(), indices.data(),
                                                   indices.size()));
        ASSERT_EQ(meshopt_decodeIndexSequence(theirs.data(), indices.size(), 4, encoded.data(),
                                              encoded.size()),
                  0);
    }
    std::vector<unsigned char> ours(indices.size() * c.stride);
    LoadFailure failure;
    // Goes through decodeView, which picks the decoder from the mode, so that choice is tested
    // along with the decoding.
    ASSERT_TRUE(meshopt::decodeView(c.mode, meshopt::Filter::none, ours.data(), indices.size(),
                                    c.stride, encoded.data(), encoded.size(), failure))
        << failure.text();
    // The library's result is what is expected, not the input: the triangle codec may turn a
    // triangle's corners round, keeping its winding, so the input's order need not come back.
    for (std::size_t i = 0; i < indices.size(); ++i) {
        std::uint32_t index = 0;
        // Copies 2 or 4 bytes into a zeroed 32-bit number, so a short index leaves the upper half
        // zero on the little-endian machines this relies on.
        std::memcpy(&index, ours.data() + i * c.stride, c.stride);
        const std::uint32_t expected = c.stride == 2 ? (theirs[i] & 0xffff) : theirs[i];
        ASSERT_EQ(index, expected) << "index " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, MeshoptIndices,
    testing::Values(IndexCase{"triangles", meshopt::Mode::triangles, 4, false},
                    IndexCase{"scatteredTriangles", meshopt::Mode::triangles, 4, true},
                    IndexCase{"shortTriangles", meshopt::Mode::triangles, 2, false},
                    IndexCase{"sequence", meshopt::Mode::indices, 4, false},
                    IndexCase{"scatteredSequence", meshopt::Mode::indices, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The extension allows a filter's result one unit either way of the formula; the library's
// vector code rounds its own way.
TEST(MeshoptFilters, DecodeWithinAUnitOfTheLibrary) {
    // Makes filtered data with the library's encoders, then undoes the filter with both decoders.
    // The streams are not compressed here, so a failure points to the filter and not to the codec.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-1, 1);
    constexpr std::size_t count = 1000;
    // Yields four floats for an element, whatever the number of components asked for, because the
    // encoders read them in fours. With three components the fourth stays 0.
    auto unitVectors = [&](int components) {
        std::vector<float> values(4 * count);
        for (std::size_t i = 0; i < count; ++i) {
            float length = 0;
            for (int c = 0; c < components; ++c) {
                values[4 * i + c] = unit(random);
                // This holds the sum of the squares until the division below takes its root:
                // components 0.3 and 0.4 sum to 0.25, whose root 0.5 scales them to 0.6 and 0.8.
                length += values[4 * i + c] * values[4 * i + c];
            }
            for (int c = 0; c < components; ++c) values[4 * i + c] /= std::sqrt(length);
        }
        return values;
    };
    // The encoded bytes are the filter's input, kept apart from both results so that each decoder
    // starts from the same data.
    struct Filtered {
        meshopt::Filter filter;
        std::size_t stride;
        std::vector<unsigned char> encoded;
    };
    std::vector<Filtered> cases;
    for (const std::size_t stride : {4, 8}) {
        Filtered made{meshopt::Filter::octahedral, stride,
                      std::vector<unsigned char>(count * stride)};
        // Stride 4 means four one-byte components, which 8 bits fill; stride 8 means four of two
        // bytes, of which 12 bits carry precision. Both widths are covered because the decoders
        // treat them separately.
        meshopt_encodeFilterOct(made.encoded.data(), count, stride, stride == 4 ? 8 : 12,
                                unitVectors(3).data());
        cases.push_back(made);
    }
    Filtered quaternions{meshopt::Filter::quaternion, 8, std::vector<unsigned char>(count * 8)};
    // Quaternions have only the 8-byte form, so one case is enough; all four components are random
    // and scaled to unit length.
    meshopt_encodeFilterQuat(quaternions.encoded.data(), count, 8, 12, unitVectors(4).data());
    cases.push_back(quaternions);
    std::vector<float> floats(3 * count);
    for (float& value : floats) value = unit(random) * 1000;
    Filtered exponents{meshopt::Filter::exponential, 12, std::vector<unsigned char>(count * 12)};
    // Three floats an element, each kept as a 15-bit mantissa and an exponent. Values up to 1000
    // either way make the exponents vary.
    meshopt_encodeFilterExp(exponents.encoded.data(), count, 12, 15, floats.data());
    cases.push_back(exponents);

    for (const Filtered& c : cases) {
        // The filters work in place, so each side gets its own copy; sharing one would filter the
        // data twice.
        std::vector<unsigned char> ours = c.encoded, theirs = c.encoded;
        meshopt::applyFilter(c.filter, ours.data(), count, c.stride);
        switch (c.filter) {
            case meshopt::Filter::octahedral:
                meshopt_decodeFilterOct(theirs.data(), count, c.stride);
                break;
            case meshopt::Filter::quaternion:
                meshopt_decodeFilterQuat(theirs.data(), count, c.stride);
                break;
            // Only the exponential filter is left among the cases built above.
            default:
                meshopt_decodeFilterExp(theirs.data(), count, c.stride);
                break;
        }
        // This filter multiplies a whole number by a power of two, which a float holds exactly.
        // Nothing is rounded, so the bytes must agree and the one-unit allowance does not apply.
        if (c.filter == meshopt::Filter::exponential) {
            EXPECT_EQ(ours, theirs);
            continue;
        }
        // Signed components of 1 or 2 bytes, each within one unit.
        const std::size_t width = c.stride / 4;
        // An element has four components in either width, so i counts components and not bytes.
        for (std::size_t i = 0; i < count * 4; ++i) {
            std::int32_t a = 0, b = 0;
            if (width == 1) {
                // The sign matters to the distance: bytes 0xff and 0x00 are -1 and 0, one unit
                // apart, but would be 255 apart if read unsigned.
                a = static_cast<std::int8_t>(ours[i]);
                b = static_cast<std::int8_t>(theirs[i]);
            } else {
                std::int16_t x, y;
                std::memcpy(&x, ours.data() + 2 * i, 2);
                std::memcpy(&y, theirs.data() + 2 * i, 2);
                a = x, b = y;
            }
            ASSERT_LE(std::abs(a - b), 1) << "component " << i << " of stride " << c.stride;
        }
    }
}

// Every cut of a good stream, and every byte of it changed, decodes or is refused: never read
// past its end (the sanitizer build watches that), never accepted short.
TEST(MeshoptCorrupt, StreamsAreRefusedOrDecodedNeverOverrun) {
    // Builds one good stream for each of the three modes, then damages copies of it: first by
    // cutting, then by changing single bytes.
    meshopt_encodeIndexVersion(1);
    std::vector<float> positions;
    for (int i = 0; i < 300; ++i)
        positions.insert(positions.end(), {float(i), i * 0.5f, -i * 2.0f});
    std::vector<unsigned char> vertices(meshopt_encodeVertexBufferBound(300, 12));
    vertices.resize(
        meshopt_encodeVertexBuffer(vertices.data(), vertices.size(), positions.data(), 300, 12));
    std::vector<unsigned> indices;
    // A strip over the 300 vertices: 298 triangles, 894 indices. Each triangle shares two vertices
    // with the one before it.
    for (unsigned i = 0; i + 2 < 300; ++i) indices.insert(indices.end(), {i, i + 1, i + 2});
    std::vector<unsigned char> triangles(meshopt_encodeIndexBufferBound(indices.size(), 300));
    triangles.resize(meshopt_encodeIndexBuffer(triangles.data(), triangles.size(), indices.data(),
                                               indices.size()));
    std::vector<unsigned char> sequence(meshopt_encodeIndexSequenceBound(indices.size(), 300));
    sequence.resize(meshopt_encodeIndexSequence(sequence.data(), sequence.size(), indices.data(),
                                                indices.size()));
    // Holds the bytes by reference, so the three vectors above must outlive the loop.
    struct Stream {
        meshopt::Mode mode;
        std::size_t count, stride;
        const std::vector<unsigned char>& bytes;
    };
    for (const Stream& s : {Stream{meshopt::Mode::attributes, 300, 12, vertices},
                            Stream{meshopt::Mode::triangles, indices.size(), 4, triangles},
                            Stream{meshopt::Mode::indices, indices.size(), 4, sequence}}) {
        std::vector<unsigned char> out(s.count * s.stride);
        LoadFailure failure;
        // Starts at 0, so the empty stream is tried too, and stops one byte short of the whole,
        // the only length that may be accepted.
        for (std::size_t cut = 0; cut < s.bytes.size(); ++cut) {
            // A copy of exactly the cut's length, so that a read past it is the sanitizer's.
            std::vector<unsigned char> shortened(s.bytes.begin(), s.bytes.begin() + cut);
            // Cleared before each try, so that the text checked afterwards belongs to this cut and
            // not to the one before.
            failure.clear();
            EXPECT_FALSE(meshopt::decodeView(s.mode, meshopt::Filter::none, out.data(), s.count,
                                             s.stride, shortened.data(), shortened.size(), failure))
                << "cut at " << cut;
            EXPECT_FALSE(failure.empty());
        }
        for (std::size_t at = 0; at < s.bytes.size(); ++at) {
            std::vector<unsigned char> changed = s.bytes;
            // The mask is not zero, so the byte does change: 0x00 becomes 0x5a and 0xff becomes
            // 0xa5. One byte is changed at a time, in a fresh copy.
            changed[at] ^= 0x5a;
            failure.clear();
            // Either answer is allowed, because a changed data byte may still form a valid stream
            // with other values. What is required is that a refusal brings a reason.
            if (!meshopt::decodeView(s.mode, meshopt::Filter::none, out.data(), s.count, s.stride,
                                     changed.data(), changed.size(), failure)) {
                EXPECT_FALSE(failure.empty());
            }
        }
    }
}

// ---- files ----

// The cube as four streams: positions, normals, texture coordinates and indices.
struct CubeStreams {
    // Declared first because the constructor fills the streams from it. A stream's number is also
    // its accessor's number in cubeJson and its view's in the plain and meshopt files, so the
    // order cannot change in one place alone.
    GltfMesh mesh = gltfCube();
    std::vector<unsigned char> streams[4];
    // The elements are packed tight: three floats, three floats, two floats and one 16-bit index.
    std::size_t strides[4] = {12, 12, 8, 2};
    std::size_t counts[4];
    CubeStreams() {
        streams[0] = floatBytes(mesh.positions);
        streams[1] = floatBytes(mesh.normals);
        streams[2] = floatBytes(mesh.texcoords);
        streams[3] = bytesOf(mesh.indices);
        // Derived from the sizes: 288 bytes of positions at stride 12 are 24 vertices, and 72
        // bytes of indices at stride 2 are 36.
        for (int i = 0; i < 4; ++i) counts[i] = streams[i].size() / strides[i];
    }
};

// Writes the glTF text shared by the plain, meshopt and Draco files. The views and buffers are the
// insides of their arrays; primitiveExtra and top are put in as they are and so must bring their
// own leading comma. Any text in accessorsExtra leaves the bufferView out of all four accessors;
// the text itself is not written.
std::string cubeJson(const std::string& views, const std::string& buffers,
                     const std::string& accessorsExtra, const std::string& primitiveExtra,
                     const std::string& top) {
    const CubeStreams cube;
    std::string accessors;
    const char* types[4] = {"VEC3", "VEC3", "VEC2", "SCALAR"};
    // glTF's codes for component types: 5126 is a 32-bit float and 5123 an unsigned 16-bit
    // integer, matching the strides in CubeStreams.
    const int components[4] = {5126, 5126, 5126, 5123};
    for (int i = 0; i < 4; ++i) {
        accessors += std::string(i ? "," : "") + "{" +
                     (accessorsExtra.empty() ? "\"bufferView\":" + std::to_string(i) + "," : "") +
                     "\"componentType\":" + std::to_string(components[i]) +
                     ",\"count\":" + std::to_string(cube.counts[i]) + ",\"type\":\"" + types[i] +
                     "\"}";
    }
    return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
           "\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"primitives\":[{\"attributes\":{"
           "\"POSITION\":0,\"NORMAL\":1,\"TEXCOORD_0\":2},\"indices\":3" +
           primitiveExtra + "}]}],\"accessors\":[" + accessors + "],\"bufferViews\":[" + views +
           "],\"buffers\":[" + buffers + "]" + top + "}";
}

// The uncompressed file that the compressed ones are compared with: the same mesh and the same
// JSON frame, with the streams laid one after another in the binary chunk.
std::vector<unsigned char> plainCubeGlb() {
    const CubeStreams cube;
    std::vector<unsigned char> binary;
    std::string views;
    for (int i = 0; i < 4; ++i) {
        // The offset is the chunk's size before the stream is added, so the view must be written
        // first. With 24 vertices and 36 indices the offsets are 0, 288, 576 and 768. Only the
        // vertex views get a byteStride, which glTF keeps for vertex attributes.
        views += std::string(i ? "," : "") +
                 "{\"buffer\":0,\"byteOffset\":" + std::to_string(binary.size()) +
                 ",\"byteLength\":" + std::to_string(cube.streams[i].size()) +
                 (i < 3 ? ",\"byteStride\":" + std::to_string(cube.strides[i]) : "") + "}";
        // The padding after a stream starts the next on a multiple of 4, as float accessors need;
        // it is not counted in the view's byteLength.
        binary.insert(binary.end(), cube.streams[i].begin(), cube.streams[i].end());
        while (binary.size() % 4) binary.push_back(0);
    }
    // The buffer's length is known only now that the last stream and its padding are in.
    return glb(
        cubeJson(views, "{\"byteLength\":" + std::to_string(binary.size()) + "}", "", "", ""),
        binary);
}

enum class IndexCoding { triangles, sequence };

// The cube's streams compressed into the binary chunk, their views falling back to a buffer
// with no data; edit may change the JSON's text before it is written.
std::vector<unsigned char> meshoptCubeGlb(IndexCoding coding, const std::string& replaceFrom = "",
                                          const std::string& replaceTo = "") {
    // Each view describes the data twice: its own fields give the place and size of the plain
    // bytes in buffer 1, and its extension gives those of the compressed bytes in buffer 0, the
    // binary chunk.
    meshopt_encodeIndexVersion(1);
    const CubeStreams cube;
    std::vector<unsigned char> binary;
    std::string views;
    // Counts offsets in the buffer that has no data. It grows by plain sizes, while the binary
    // chunk grows by compressed ones.
    std::size_t fallback = 0;
    for (int i = 0; i < 4; ++i) {
        std::vector<unsigned char> encoded;
        const char* mode = "ATTRIBUTES";
        if (i < 3) {
            encoded.resize(meshopt_encodeVertexBufferBound(cube.counts[i], cube.strides[i]));
            encoded.resize(meshopt_encodeVertexBuffer(encoded.data(), encoded.size(),
                                                      cube.streams[i].data(), cube.counts[i],
                                                      cube.strides[i]));
        } else if (coding == IndexCoding::triangles) {
            mode = "TRIANGLES";
            // The bound depends on the highest index, and 24 is the cube's vertex count. The
            // encoder takes the 16-bit indices directly, while the stride written below says they
            // decode to 2 bytes.
            encoded.resize(meshopt_encodeIndexBufferBound(cube.counts[i], 24));
            encoded.resize(meshopt_encodeIndexBuffer(encoded.data(), encoded.size(),
                                                     cube.mesh.indices.data(), cube.counts[i]));
        } else {
            mode = "INDICES";
            encoded.resize(meshopt_encodeIndexSequenceBound(cube.counts[i], 24));
            encoded.resize(meshopt_encodeIndexSequence(encoded.data(), encoded.size(),
                                                       cube.mesh.indices.data(), cube.counts[i]));
        }
        views +=
            std::string(i ? "," : "") + "{\"buffer\":1,\"byteOffset\":" + std::to_string(fallback) +
            ",\"byteLength\":" + std::to_string(cube.streams[i].size()) +
            (i < 3 ? ",\"byteStride\":" + std::to_string(cube.strides[i]) : "") +
            ",\"extensions\":{\"EXT_meshopt_compression\":{\"buffer\":0,\"byteOffset\":" +
            std::to_string(binary.size()) + ",\"byteLength\":" + std::to_string(encoded.size()) +
            ",\"byteStride\":" + std::to_string(cube.strides[i]) +
            ",\"count\":" + std::to_string(cube.counts[i]) + ",\"mode\":\"" + mode + "\"}}}";
        // Rounds the plain size up to a multiple of 4, so 70 bytes would take 72 and 72 stay 72,
        // keeping the views aligned as in the plain file.
        fallback += (cube.streams[i].size() + 3) / 4 * 4;
        binary.insert(binary.end(), encoded.begin(), encoded.end());
        while (binary.size() % 4) binary.push_back(0);
    }
    // Buffer 1 has a length but no source of bytes; the fallback flag is what makes that
    // acceptable, so its views can be read only through the extension.
    const std::string buffers =
        "{\"byteLength\":" + std::to_string(binary.size()) +
        "},{\"byteLength\":" + std::to_string(fallback) +
        ",\"extensions\":{\"EXT_meshopt_compression\":{\"fallback\":true}}}";
    std::string json = cubeJson(views, buffers, "", "",
                                ",\"extensionsUsed\":[\"EXT_meshopt_compression\"],"
                                "\"extensionsRequired\":[\"EXT_meshopt_compression\"]");
    // Replaces the first match alone. A text that is not found fails the test, as otherwise the
    // case would quietly open an undamaged file.
    if (!replaceFrom.empty()) {
        const std::size_t at = json.find(replaceFrom);
        EXPECT_NE(at, std::string::npos) << replaceFrom;
        if (at != std::string::npos) json.replace(at, replaceFrom.size(), replaceTo);
    }
    return glb(json, binary);
}

// The cube as Draco encodes it (each face's corners in order, no quantization, so that every
// value comes back exact), in a GLB whose accessors have no data of their own.
std::vector<unsigned char> dracoCubeBytes() {
    const CubeStreams cube;
    const std::size_t faces = cube.mesh.indices.size() / 3;
    draco::TriangleSoupMeshBuilder builder;
    builder.Start(static_cast<int>(faces));
    // Attributes are numbered in the order they are added, so these get 0, 1 and 2, the numbers
    // dracoCubeGlb's JSON gives for them.
    const int position =
        builder.AddAttribute(draco::GeometryAttribute::POSITION, 3, draco::DT_FLOAT32);
    const int normal = builder.AddAttribute(draco::GeometryAttribute::NORMAL, 3, draco::DT_FLOAT32);
    const int texcoord =
        builder.AddAttribute(draco::GeometryAttribute::TEX_COORD, 2, draco::DT_FLOAT32);
    for (std::size_t f = 0; f < faces; ++f) {
        // Points at the face's three indices: face 5 starts at index 15. An index is then scaled
        // by the attribute's width, 3 floats for positions and normals and 2 for texture
        // coordinates.
        const std::uint16_t* corner = &cube.mesh.indices[3 * f];
        const draco::FaceIndex face(static_cast<std::uint32_t>(f));
        builder.SetAttributeValuesForFace(position, face, &cube.mesh.positions[3 * corner[0]],
                                          &cube.mesh.positions[3 * corner[1]],
                                          &cube.mesh.positions[3 * corner[2]]);
        builder.SetAttributeValuesForFace(normal, face, &cube.mesh.normals[3 * corner[0]],
                                          &cube.mesh.normals[3 * corner[1]],
                                          &cube.mesh.normals[3 * corner[2]]);
        builder.SetAttributeValuesForFace(texcoord, face, &cube.mesh.texcoords[2 * corner[0]],
                                          &cube.mesh.texcoords[2 * corner[1]],
                                          &cube.mesh.texcoords[2 * corner[2]]);
    }
    // The builder joins corners whose values all agree, so the points need not be numbered as the
    // cube's vertices are. That is why the files are compared by corners and not by vertices.
    std::unique_ptr<draco::Mesh> mesh = builder.Finalize();
    draco::Encoder encoder;
    // The sequential method keeps the faces in their order, which the comparison by corners needs.
    // The test that overwrites the face count also relies on this method's layout.
    encoder.SetEncodingMethod(draco::MESH_SEQUENTIAL_ENCODING);
    draco::EncoderBuffer buffer;
    EXPECT_TRUE(encoder.EncodeMeshToBuffer(*mesh, &buffer).ok());
    return std::vector<unsigned char>(buffer.data(), buffer.data() + buffer.size());
}

// Taken by value because the bytes are padded here, and so that callers can pass streams they have
// cut or altered.
std::vector<unsigned char> dracoCubeGlb(std::vector<unsigned char> draco) {
    // Written before the padding, so the view has the stream's true length while the buffer has
    // the padded one: 1001 bytes make a view of 1001 in a buffer of 1004.
    const std::string views =
        "{\"buffer\":0,\"byteOffset\":0,\"byteLength\":" + std::to_string(draco.size()) + "}";
    while (draco.size() % 4) draco.push_back(0);
    // The text in the third place is only a switch: it leaves the accessors without a bufferView,
    // so the Draco stream is the one source of their values.
    const std::string json = cubeJson(
        views, "{\"byteLength\":" + std::to_string(draco.size()) + "}", "no views",
        ",\"extensions\":{\"KHR_draco_mesh_compression\":{\"bufferView\":0,\"attributes\":{"
        "\"POSITION\":0,\"NORMAL\":1,\"TEXCOORD_0\":2}}}",
        ",\"extensionsUsed\":[\"KHR_draco_mesh_compression\"],"
        "\"extensionsRequired\":[\"KHR_draco_mesh_compression\"]");
    return glb(json, draco);
}

// The model's triangles as their corners' vertices, in order: what a file draws, whichever
// vertices it shares.
std::vector<ModelVertex> corners(const ImportedModel& model) {
    std::vector<ModelVertex> out;
    // at() throws on an index past the vertices, so a bad model fails the test and is not read out
    // of bounds.
    for (const std::uint32_t index : model.indices) out.push_back(model.vertices.at(index));
    return out;
}

// Compares whole vertices bit for bit, with no tolerance, so that 0 and -0 differ. That is fair
// because neither meshopt's codecs nor Draco without quantization change a value. The triangles
// must also come in the same order.
void expectSameCorners(const ImportedModel& a, const ImportedModel& b) {
    const std::vector<ModelVertex> x = corners(a), y = corners(b);
    ASSERT_EQ(x.size(), y.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        ASSERT_EQ(std::memcmp(&x[i], &y[i], sizeof(ModelVertex)), 0) << "corner " << i;
    }
}

class CompressedFiles : public testing::Test {
protected:
    ScratchDir dir{"compressed"};
    // Writes the bytes to the scratch folder and opens them by the importer's public entry, so a
    // file takes the whole path from disk to model. A second call with the same name overwrites
    // the first file.
    bool open(const std::vector<unsigned char>& bytes, ImportedModel& model, LoadFailure& failure,
              const char* name = "m.glb") {
        const fs::path path = dir.path() / name;
        writeBytes(path, bytes);
        return importModel(path.string().c_str(), {}, model, failure);
    }
    // A failure here does not stop the caller: it gets an empty model, and the comparison then
    // fails on the number of corners.
    ImportedModel plain() {
        ImportedModel model;
        LoadFailure failure;
        EXPECT_TRUE(open(plainCubeGlb(), model, failure, "plain.glb")) << failure.text();
        return model;
    }
};

TEST_F(CompressedFiles, MeshoptOpensAsItsPlainTwin) {
    // Both ways of coding the indices must lead to the same drawn triangles; the vertex streams
    // are the same in the two files.
    for (const IndexCoding coding : {IndexCoding::triangles, IndexCoding::sequence}) {
        ImportedModel model;
        LoadFailure failure;
        ASSERT_TRUE(open(meshoptCubeGlb(coding), model, failure)) << failure.text();
        expectSameCorners(model, plain());
    }
}

// One edit to the good file's JSON, and a part of the line that must refuse it.
struct CorruptCase {
    const char* name;
    std::string from, to;
    const char* reason;
};

// The parameter comes by WithParamInterface because CompressedFiles already derives from
// testing::Test, which TestWithParam would bring in a second time.
class CorruptMeshopt : public CompressedFiles, public testing::WithParamInterface<CorruptCase> {};

// The triangle coding is used because the filter case looks for that mode's name in the JSON.
TEST_P(CorruptMeshopt, IsRefusedWithItsLine) {
    const CorruptCase& c = GetParam();
    ImportedModel model;
    LoadFailure failure;
    ASSERT_FALSE(open(meshoptCubeGlb(IndexCoding::triangles, c.from, c.to), model, failure));
    EXPECT_NE(std::string(failure.text()).find(c.reason), std::string::npos) << failure.text();
}

// The edits rely on the first match being the right one. The views' own fields name buffer 1, so
// text with buffer 0 finds the first view's extension; the accessors also have a count of 24, but
// only the extension follows it with a mode. Offset 100000 lies far past a chunk whose plain data
// is 840 bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptMeshopt,
    testing::Values(
        // The positions' stream read from its second byte.
        CorruptCase{
            "short", "\"buffer\":0,\"byteOffset\":0,\"byteLength\":",
            "\"buffer\":0,\"byteOffset\":1,\"byteLength\":", "buffer view 0: meshopt attributes"},
        CorruptCase{"mode", "\"mode\":\"ATTRIBUTES\"", "\"mode\":\"VERTICES\"",
                    "buffer view 0: its EXT_meshopt_compression object is not one"},
        CorruptCase{"count", "\"count\":24,\"mode\"", "\"count\":2000000000,\"mode\"",
                    "2000000000 meshopt elements"},
        CorruptCase{"pastBuffer", "\"buffer\":0,\"byteOffset\":0,",
                    "\"buffer\":0,\"byteOffset\":100000,", "runs past buffer 0"},
        CorruptCase{"filter", "\"mode\":\"TRIANGLES\"",
                    "\"mode\":\"TRIANGLES\",\"filter\":\"OCTAHEDRAL\"",
                    "meshopt indices with a filter"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompressedFiles, DracoOpensAsItsPlainTwin) {
    ImportedModel model;
    LoadFailure failure;
    ASSERT_TRUE(open(dracoCubeGlb(dracoCubeBytes()), model, failure)) << failure.text();
    expectSameCorners(model, plain());
}

TEST_F(CompressedFiles, DracoCutShortIsRefusedWithItsLine) {
    std::vector<unsigned char> draco = dracoCubeBytes();
    // Cut before the GLB is built, so the lengths in the file agree with the shortened stream and
    // the refusal has to come from decoding it.
    draco.resize(draco.size() / 2);
    ImportedModel model;
    LoadFailure failure;
    ASSERT_FALSE(open(dracoCubeGlb(draco), model, failure));
    EXPECT_NE(std::string(failure.text()).find("mesh 0: its Draco data does not decode"),
              std::string::npos)
        << failure.text();
}

// The sequential method's face count, at byte 11, made as large as the number holds: the
// claim alone is refused, before the library allocates for it. The count of the cube's 12
// faces takes the one byte a count below 128 does.
TEST_F(CompressedFiles, DracoClaimingTooManyFacesIsRefusedBeforeDecoding) {
    std::vector<unsigned char> draco = dracoCubeBytes();
    // Makes sure the byte about to be replaced is the cube's face count. If the encoder's layout
    // changed, the test would stop here and not damage some other field.
    ASSERT_EQ(draco.at(11), 12);
    // Seven bits of the number go in each byte, lowest first, and the top bit says that more
    // follow: four times 7 bits and then 4 more give 32 ones, 4294967295. The stream grows by four
    // bytes, and the GLB is built around its new length.
    const unsigned char huge[] = {0xff, 0xff, 0xff, 0xff, 0x0f};
    draco.erase(draco.begin() + 11);
    draco.insert(draco.begin() + 11, std::begin(huge), std::end(huge));
    ImportedModel model;
    LoadFailure failure;
    ASSERT_FALSE(open(dracoCubeGlb(draco), model, failure));
    const std::string text = failure.text();
    // The number of points is left out of the check, since it depends on how many corners the
    // builder joined.
    EXPECT_EQ(text.find("mesh 0: Draco data claiming "), 0u) << text;
    EXPECT_NE(text.find(" points and 4294967295 triangles, more than a model may have"),
              std::string::npos)
        << text;
}

// ---- a build without the decoders ----

tinygltf::Value object(
    std::initializer_list<std::pair<const std::string, tinygltf::Value>> members) {
    // Shortens the writing of nested extension objects; the braces at the call become the map's
    // entries.
    return tinygltf::Value(tinygltf::Value::Object(members));
}

// The decoders are given as flags at run time, so a build that has them can also test what one
// without them says.
TEST(WithoutDecoders, DracoWithoutPlainDataIsOneLineNamingIt) {
    tinygltf::Model gltf;
    gltf.accessors.resize(1);  // no buffer view: its data is in the Draco stream alone
    gltf.meshes.resize(1);
    tinygltf::Primitive primitive;
    primitive.attributes["POSITION"] = 0;
    // The model has no buffer views at all, so view 0 leads nowhere. With Draco off, the answer
    // has to come from the JSON's structure, before any stream is looked up.
    primitive.extensions["KHR_draco_mesh_compression"] =
        object({{"bufferView", tinygltf::Value(0)},
                {"attributes", object({{"POSITION", tinygltf::Value(0)}})}});
    gltf.meshes[0].primitives.push_back(primitive);
    ModelFolder folder;
    LoadFailure failure;
    EXPECT_FALSE(decodeCompressedGltf(gltf, {}, GltfDecoders{.draco = false, .webp = false}, folder,
                                      failure));
    EXPECT_STREQ(failure.text(),
                 "compressed with KHR_draco_mesh_compression, which this build does not decode; "
                 "export it without compression, or use the Linux build");
    // With plain data beside it, the file reads without the extension.
    gltf.accessors[0].bufferView = 0;
    // Cleared so that the first refusal's text does not linger into the second call, which must
    // succeed.
    failure.clear();
    EXPECT_TRUE(decodeCompressedGltf(gltf, {}, GltfDecoders{.draco = false, .webp = false}, folder,
                                     failure))
        << failure.text();
}

// A texture with two possible pictures, its own source and the extension's, and which of them a
// build with the given decoders should draw.
struct SourceCase {
    const char* name;
    const char* extension;
    int fallback;  // the texture's own source, -1 none
    GltfDecoders decoders;
    int source;  // what is drawn, -1 refused
    const char* reason;
};

class TextureSources : public testing::TestWithParam<SourceCase> {};

TEST_P(TextureSources, AreTheDecodablePictureOrOneLine) {
    const SourceCase& c = GetParam();
    tinygltf::Texture texture;
    texture.source = c.fallback;
    // The extension's source is 5 in all the cases, different from the fallback's 1, so the result
    // shows which of the two was taken.
    texture.extensions[c.extension] = object({{"source", tinygltf::Value(5)}});
    // A value that no case expects, so a success that forgets to set the source is noticed.
    int source = -7;
    LoadFailure failure;
    EXPECT_EQ(textureSource(texture, 2, c.decoders, source, failure), c.source >= 0);
    if (c.source >= 0) {
        EXPECT_EQ(source, c.source);
    }
    // Checked on success too, where the reason is empty: falling back to the plain picture must
    // leave no message behind.
    EXPECT_STREQ(failure.text(), c.reason);
}

// Name the two sets of decoders the cases run with; both are tried in whichever build runs the
// tests.
constexpr GltfDecoders linuxBuild{.draco = true, .webp = true};
constexpr GltfDecoders mingwBuild{.draco = false, .webp = false};

// The same WebP texture gives 5 with the decoder, 1 without it, and a refusal when there is no
// fallback either. The KTX2 cases have both decoders on and still never give 5, so their message
// does not send the user to another build.
INSTANTIATE_TEST_SUITE_P(
    Textures, TextureSources,
    testing::Values(
        SourceCase{"webpDecoded", "EXT_texture_webp", 1, linuxBuild, 5, ""},
        SourceCase{"webpFallback", "EXT_texture_webp", 1, mingwBuild, 1, ""},
        SourceCase{"webpOnly", "EXT_texture_webp", -1, mingwBuild, -1,
                   "texture 2: its picture is WebP (EXT_texture_webp), which this build does not "
                   "decode; export it as PNG or JPEG, or use the Linux build"},
        SourceCase{"basisuFallback", "KHR_texture_basisu", 1, linuxBuild, 1, ""},
        SourceCase{"basisuOnly", "KHR_texture_basisu", -1, linuxBuild, -1,
                   "texture 2: its picture is KTX2 (KHR_texture_basisu), which this program does "
                   "not decode; export it as PNG or JPEG"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- WebP ----

TEST(WebpPictures, DecodeToTheirPixelsWithinTheAllowance) {
    // Four pixels: red, green, blue and one half transparent. The last shows whether colours stay
    // as stored: multiplied by its alpha of 128, the 9 would become about 4.
    const unsigned char rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 8, 7, 128};
    std::uint8_t* encoded = nullptr;
    // The 8 is the bytes in a row, two pixels of four. The encoder allocates the output and
    // returns 0 when it fails.
    const std::size_t size = WebPEncodeLosslessRGBA(rgba, 2, 2, 8, &encoded);
    ASSERT_GT(size, 0u);
    // Copied so that the library's memory can be given back at once by WebPFree, and the rest of
    // the test works on its own bytes.
    const std::vector<unsigned char> bytes(encoded, encoded + size);
    WebPFree(encoded);
    ModelImage image;
    LoadFailure failure;
    ASSERT_TRUE(decodeImage(bytes.data(), bytes.size(), image, failure)) << failure.text();
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(std::memcmp(image.pixels.data(), rgba, 16), 0);
    // The same good bytes with an allowance one byte short: 2 x 2 pixels of 4 bytes need 16. The
    // exact fit is the largest that could pass, so 15 tests the edge.
    EXPECT_FALSE(decodeImage(bytes.data(), bytes.size(), image, failure, 15));
    EXPECT_STREQ(
        failure.text(),
        "a picture of 2 x 2 needs 16 bytes, more than the 15 left of what a model may hold");
    // Fourteen bytes hold the 12-byte RIFF header and half of the first chunk's tag, so the data
    // begins like a WebP but has no picture in it.
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + 14);
    EXPECT_FALSE(decodeImage(cut.data(), cut.size(), image, failure));
    EXPECT_FALSE(failure.empty());
}

}  // namespace
