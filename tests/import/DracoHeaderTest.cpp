// The Draco header read before libdraco decodes: its counts are the ones the library then
// decodes, for both methods, with metadata before them or not; bytes that are not a mesh
// of a version the library reads are refused, naming what is wrong.
#include <gtest/gtest.h>

#include <draco/compression/decode.h>
#include <draco/compression/encode.h>
#include <draco/mesh/triangle_soup_mesh_builder.h>
#include <draco/metadata/geometry_metadata.h>

#include <memory>
#include <string>
#include <vector>

#include "import/DracoHeader.h"
#include "platform/LoadFailure.h"

namespace {

// A grid of side x side quads, each two triangles, its texture coordinates split along one
// row so that edgebreaker has a seam to split points at.
std::unique_ptr<draco::Mesh> grid(int side, bool metadata) {
    draco::TriangleSoupMeshBuilder builder;
    builder.Start(2 * side * side);
    const int position =
        builder.AddAttribute(draco::GeometryAttribute::POSITION, 3, draco::DT_FLOAT32);
    const int texcoord =
        builder.AddAttribute(draco::GeometryAttribute::TEX_COORD, 2, draco::DT_FLOAT32);
    int face = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float corners[4][3] = {{float(x), float(y), 0},
                                         {float(x + 1), float(y), 0},
                                         {float(x + 1), float(y + 1), 0},
                                         {float(x), float(y + 1), 0}};
            const float seam = y == side / 2 ? 0.5f : 0.0f;
            const float uv[4][2] = {{float(x), float(y) + seam},
                                    {float(x + 1), float(y) + seam},
                                    {float(x + 1), float(y + 1)},
                                    {float(x), float(y + 1)}};
            constexpr int halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const auto& t : halves) {
                const draco::FaceIndex f(static_cast<std::uint32_t>(face++));
                builder.SetAttributeValuesForFace(position, f, corners[t[0]], corners[t[1]],
                                                  corners[t[2]]);
                builder.SetAttributeValuesForFace(texcoord, f, uv[t[0]], uv[t[1]], uv[t[2]]);
            }
        }
    }
    std::unique_ptr<draco::Mesh> mesh = builder.Finalize();
    if (metadata) {
        auto file = std::make_unique<draco::GeometryMetadata>();
        file->AddEntryString("name", "grid");
        auto child = std::make_unique<draco::Metadata>();
        child->AddEntryInt("level", 2);
        file->AddSubMetadata("inner", std::move(child));
        auto forAttribute = std::make_unique<draco::AttributeMetadata>();
        forAttribute->AddEntryString("semantic", "uv");
        mesh->AddMetadata(std::move(file));
        mesh->AddAttributeMetadata(texcoord, std::move(forAttribute));
    }
    return mesh;
}

std::vector<unsigned char> encoded(const draco::Mesh& mesh, int method) {
    draco::Encoder encoder;
    encoder.SetEncodingMethod(method);
    encoder.SetAttributeQuantization(draco::GeometryAttribute::POSITION, 12);
    draco::EncoderBuffer buffer;
    EXPECT_TRUE(encoder.EncodeMeshToBuffer(mesh, &buffer).ok());
    return std::vector<unsigned char>(buffer.data(), buffer.data() + buffer.size());
}

TEST(DracoHeader, ClaimsWhatTheLibraryDecodes) {
    for (const int method : {draco::MESH_SEQUENTIAL_ENCODING, draco::MESH_EDGEBREAKER_ENCODING}) {
        for (const bool metadata : {false, true}) {
            SCOPED_TRACE(testing::Message() << "method " << method << ", metadata " << metadata);
            const std::vector<unsigned char> bytes = encoded(*grid(9, metadata), method);
            DracoHeader header;
            LoadFailure failure;
            ASSERT_TRUE(readDracoHeader(bytes.data(), bytes.size(), header, failure))
                << failure.text();
            draco::DecoderBuffer buffer;
            buffer.Init(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            auto decoded = draco::Decoder().DecodeMeshFromBuffer(&buffer);
            ASSERT_TRUE(decoded.ok());
            const draco::Mesh& mesh = *decoded.value();
            EXPECT_EQ(header.major, 2);
            EXPECT_EQ(header.minor, 2);
            EXPECT_EQ(header.edgebreaker, method == draco::MESH_EDGEBREAKER_ENCODING);
            EXPECT_EQ(header.faces, mesh.num_faces());
            EXPECT_GE(header.mostPoints(), mesh.num_points());
            if (!header.edgebreaker) {
                EXPECT_EQ(header.points, mesh.num_points());
            }
        }
    }
}

struct BrokenHeader {
    const char* name;
    std::size_t at;      // the byte changed, or where the bytes are cut
    int value;           // its new value; -1 cuts the bytes there
    const char* reason;  // part of the refusal
};

class DracoHeaderRefusal : public testing::TestWithParam<BrokenHeader> {};

TEST_P(DracoHeaderRefusal, SaysWhy) {
    const BrokenHeader& c = GetParam();
    std::vector<unsigned char> bytes = encoded(*grid(3, false), draco::MESH_SEQUENTIAL_ENCODING);
    if (c.value < 0)
        bytes.resize(c.at);
    else
        bytes[c.at] = static_cast<unsigned char>(c.value);
    DracoHeader header;
    LoadFailure failure;
    ASSERT_FALSE(readDracoHeader(bytes.data(), bytes.size(), header, failure));
    EXPECT_NE(std::string(failure.text()).find(c.reason), std::string::npos) << failure.text();
}

// The header: "DRACO", major and minor version, kind, method, two bytes of flags, then the
// sequential method's face count at byte 11.
INSTANTIATE_TEST_SUITE_P(
    Bytes, DracoHeaderRefusal,
    testing::Values(BrokenHeader{"magic", 0, 'X', "does not start as Draco data does"},
                    BrokenHeader{"newerMajor", 5, 3, "version 3.2; versions 2.0 to 2.2"},
                    BrokenHeader{"newerMinor", 6, 3, "version 2.3; versions 2.0 to 2.2"},
                    BrokenHeader{"pointCloud", 7, 0, "holds no triangles"},
                    BrokenHeader{"method", 8, 7, "a method (7)"},
                    BrokenHeader{"metadataPastEnd", 10, 0x80, "metadata runs past"},
                    BrokenHeader{"cutInHeader", 9, -1, "ends inside its header"},
                    BrokenHeader{"cutBeforeCounts", 11, -1, "ends before its counts"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
