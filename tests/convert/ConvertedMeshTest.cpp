// Converted models as the program reads them: every triangle kept, placed, fitted and facing out.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "import/own/ModelFile.h"
#include "platform/LoadFailure.h"
#include "scene/SceneTexts.h"
#include "tests/convert/ConverterRun.h"
#include "tests/support/CommittedData.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/VertexGeometry.h"
#include "tools/convert/MeshExport.h"

namespace {

using testing_support::caseName;
using testing_support::PrintTo;
using namespace testing_support;

struct Bounds {
    V low, high;
    V centre() const { return {(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2}; }
    V size() const { return high - low; }
};

Bounds boundsOf(const ModelData& model) {
    const double inf = std::numeric_limits<double>::infinity();
    Bounds b{{inf, inf, inf}, {-inf, -inf, -inf}};
    for (int i = 0; i < model.vertexCount; ++i) {
        const V p = position(model.vertices[i]);
        b.low = {std::min(b.low.x, p.x), std::min(b.low.y, p.y), std::min(b.low.z, p.z)};
        b.high = {std::max(b.high.x, p.x), std::max(b.high.y, p.y), std::max(b.high.z, p.z)};
    }
    return b;
}

void expectBounds(const ModelData& model, V low, V high) {
    const Bounds b = boundsOf(model);
    constexpr double tolerance = 1e-6;
    EXPECT_NEAR(b.low.x, low.x, tolerance);
    EXPECT_NEAR(b.low.y, low.y, tolerance);
    EXPECT_NEAR(b.low.z, low.z, tolerance);
    EXPECT_NEAR(b.high.x, high.x, tolerance);
    EXPECT_NEAR(b.high.y, high.y, tolerance);
    EXPECT_NEAR(b.high.z, high.z, tolerance);
}

// Converts a model into a scratch folder and reads the result with the program's reader.
ModelData convertedModel(const std::filesystem::path& input,
                         const std::vector<std::string>& options = {}) {
    const std::string name = input.filename().string();
    ModelData model;
    ScratchDir folder("torvex-convert-mesh");
    const std::string output = (folder.path() / "model.txt").string();
    std::vector<std::string> arguments{input.string(), output};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ConverterRun run = runConverter(arguments);
    EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
    EXPECT_EQ(run.err, "");
    LoadFailure failure;
    EXPECT_TRUE(loadModelFile(output.c_str(), model, &failure)) << name << ": " << failure.text();
    return model;
}

ModelData convertedModel(const char* fixtureName, const std::vector<std::string>& options = {}) {
    return convertedModel(fixture(fixtureName), options);
}

ModelData committedCube() {
    ModelData model;
    EXPECT_TRUE(parseModelText(committedBytes(sceneText::modelFile), model));
    return model;
}

// What the program needs of any closed convex model it is given: centred, largest extent 2,
// unit normals, and every triangle facing out. A triangle faces out when its corners run
// clockwise seen from outside, which in this left-handed frame makes the cross product of
// its edges point away from the centre (the committed cube is held to the same).
void expectFittedAndFacingOut(const ModelData& model) {
    ASSERT_GT(model.vertexCount, 0);
    ASSERT_EQ(model.vertexCount % 3, 0);
    const Bounds bounds = boundsOf(model);
    const V size = bounds.size();
    EXPECT_NEAR(std::max({size.x, size.y, size.z}), 2.0, 1e-6);
    EXPECT_NEAR(bounds.centre().x, 0.0, 1e-6);
    EXPECT_NEAR(bounds.centre().y, 0.0, 1e-6);
    EXPECT_NEAR(bounds.centre().z, 0.0, 1e-6);

    for (int t = 0; t < model.vertexCount / 3; ++t) {
        const ModelVertex* corner = &model.vertices[3 * t];
        const V a = position(corner[0]), b = position(corner[1]), c = position(corner[2]);
        const V middle = {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
        EXPECT_GT(dot(cross(b - a, c - a), middle), 0.0) << "triangle " << t << " faces inward";
        for (int i = 0; i < 3; ++i) {
            const V n = normal(corner[i]);
            EXPECT_NEAR(dot(n, n), 1.0, 1e-6) << "triangle " << t << " corner " << i;
            EXPECT_GT(dot(n, position(corner[i])), 0.0)
                << "triangle " << t << " corner " << i << ": the normal points inward";
        }
    }
}

struct ClosedModel {
    const char* name;
    const char* fixture;  // null: the program's committed cube, as the check's own reference
    int vertexCount;
};

class ConvertedMesh : public testing::TestWithParam<ClosedModel> {};

TEST_P(ConvertedMesh, IsCentredFittedAndFacesOutward) {
    const ClosedModel& c = GetParam();
    const ModelData model = c.fixture == nullptr ? committedCube() : convertedModel(c.fixture);
    EXPECT_EQ(model.vertexCount, c.vertexCount);
    expectFittedAndFacingOut(model);
}

INSTANTIATE_TEST_SUITE_P(
    ClosedModels, ConvertedMesh,
    testing::Values(
        ClosedModel{.name = "CommittedCube", .fixture = nullptr, .vertexCount = 36},
        ClosedModel{.name = "CubeObj", .fixture = "cube.obj", .vertexCount = 36},
        // Six quads of two triangles each; the line adds nothing.
        ClosedModel{.name = "BoxOfQuads", .fixture = "box-quads.obj", .vertexCount = 36},
        // Four triangles sharing four vertices.
        ClosedModel{.name = "PlyTetrahedron", .fixture = "tetrahedron.ply", .vertexCount = 12},
        // Two instances of a four-triangle pyramid.
        ClosedModel{.name = "GltfPyramids", .fixture = "pyramids.gltf", .vertexCount = 24}),
    caseName);

TEST(ConvertedMeshFile, OurCubeAsAnObjBecomesTheCommittedCubeValueForValue) {
    const ModelData converted = convertedModel("cube.obj");
    const ModelData committed = committedCube();
    ASSERT_EQ(converted.vertexCount, committed.vertexCount);
    for (int i = 0; i < committed.vertexCount; ++i) {
        EXPECT_EQ(std::memcmp(&converted.vertices[i], &committed.vertices[i], sizeof(ModelVertex)),
                  0)
            << "vertex " << i;
    }
}

TEST(ConvertedMeshFile, IsLaidOutAsTheCommittedCube) {
    ScratchDir folder("torvex-convert-layout");
    const std::filesystem::path output = folder.path() / "cube.txt";
    ASSERT_EQ(runConverter({fixture("cube.obj").string(), output.string()}).exitCode, 0);
    const std::string text = readFileBytes(output);
    const std::string committed = committedBytes(sceneText::modelFile);
    const std::string heading = "Vertex Count: 36\n\nData:\n\n";
    ASSERT_EQ(committed.substr(0, heading.size()), heading);
    ASSERT_EQ(text.substr(0, heading.size()), heading);

    // Then one vertex a line: eight numbers, one space apart, each line ended by LF alone.
    std::size_t lines = 0;
    for (std::size_t at = heading.size(); at < text.size(); ++lines) {
        const std::size_t end = text.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "the last line has no line break";
        const std::string line = text.substr(at, end - at);
        EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 7) << line;
        EXPECT_EQ(line.find_first_of("\r\t"), std::string::npos) << line;
        EXPECT_EQ(line.find("  "), std::string::npos) << line;
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
        at = end + 1;
    }
    EXPECT_EQ(lines, 36u);
}

TEST(ConvertedMeshFile, QuadsWithoutTextureAreTriangulatedAndScaledAlikeOnEveryAxis) {
    // The 6 x 4 x 2 box scales by 1/3 on every axis; the line's far vertex is not in the box.
    const ModelData model = convertedModel("box-quads.obj");
    ASSERT_EQ(model.vertexCount, 36);
    expectBounds(model, {-1, -2.0 / 3, -1.0 / 3}, {1, 2.0 / 3, 1.0 / 3});
    for (int i = 0; i < model.vertexCount; ++i) {
        EXPECT_EQ(model.vertices[i].tu, 0.0f) << "vertex " << i;
        EXPECT_EQ(model.vertices[i].tv, 0.0f) << "vertex " << i;
    }
}

// An open tube of twelve flat sides, authored without normals: neighbouring sides meet at 30
// degrees, and its vertices are shared by index. Each side is cut into two triangles along a
// diagonal that turns the other way on the next side, so that every vertex meets as much of
// each side it borders.
std::string tubeObj() {
    constexpr int sides = 12;
    std::string text;
    for (int i = 0; i < sides; ++i) {
        const double angle = 2 * 3.14159265358979323846 * i / sides;
        for (const int y : {-1, 1}) {
            text += "v " + std::to_string(std::cos(angle)) + " " + std::to_string(y) + " " +
                    std::to_string(std::sin(angle)) + "\n";
        }
    }
    auto face = [&text](int a, int b, int c) {
        text += "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + "\n";
    };
    for (int i = 0; i < sides; ++i) {
        // This side's bottom and top corners and the next side's; counter-clockwise seen from
        // outside they run nextBottom, bottom, top, nextTop.
        const int bottom = 2 * i + 1, top = bottom + 1;
        const int nextBottom = 2 * ((i + 1) % sides) + 1, nextTop = nextBottom + 1;
        if (i % 2 == 0) {
            face(nextBottom, bottom, nextTop);
            face(bottom, top, nextTop);
        } else {
            face(nextBottom, bottom, top);
            face(nextBottom, top, nextTop);
        }
    }
    return text;
}

TEST(ConvertedMeshFile, NormalsMadeForAMeshWithoutThemKeepCreasesOver60Degrees) {
    // A box's faces meet at 90 degrees: every corner keeps its own face's normal, so the box
    // is lit as a box, however each face was cut into triangles.
    const ModelData box = convertedModel("box-quads.obj");
    ASSERT_EQ(box.vertexCount, 36);
    for (int t = 0; t < box.vertexCount / 3; ++t) {
        const ModelVertex* corner = &box.vertices[3 * t];
        const V a = position(corner[0]), b = position(corner[1]), c = position(corner[2]);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(dot(normal(corner[i]), b - a), 0.0, 1e-6) << "triangle " << t;
            EXPECT_NEAR(dot(normal(corner[i]), c - a), 0.0, 1e-6) << "triangle " << t;
        }
    }
    // The tube's sides meet at 30 degrees: each vertex's normal is the mean of its sides',
    // which points straight out from the axis.
    ScratchDir folder("torvex-convert-tube");
    ASSERT_TRUE(writeFileBytes(folder.path() / "tube.obj", tubeObj()));
    const ModelData tube = convertedModel(folder.path() / "tube.obj");
    ASSERT_EQ(tube.vertexCount, 72);
    for (int i = 0; i < tube.vertexCount; ++i) {
        const V p = position(tube.vertices[i]);
        const V outward = {p.x, 0, p.z};
        EXPECT_NEAR(dot(normal(tube.vertices[i]), outward) / std::sqrt(dot(outward, outward)), 1.0,
                    1e-6)
            << "vertex " << i;
    }
}

TEST(ConvertedMeshFile, KeepScaleKeepsThePlaceAndSizeAsAuthoredInTheProgramsFrame) {
    // Authored at x 7..13, y 3..7, z -4..-2; the program's frame mirrors z.
    expectBounds(convertedModel("box-quads.obj", {"--keep-scale"}), {7, 3, 2}, {13, 7, 4});
    // The glTF's nodes stretch the octahedron to x -2..2.
    expectBounds(convertedModel("pyramids.gltf", {"--keep-scale"}), {-2, -1, -1}, {2, 1, 1});
}

TEST(ConvertedMeshFile, NodeTransformsPlaceNormalsSquarelyAndKeepGltfTexturesUpright) {
    // Stretched along x by its parent node, the octahedron is fitted by 1/2.
    const ModelData model = convertedModel("pyramids.gltf");
    ASSERT_EQ(model.vertexCount, 24);
    expectBounds(model, {-1, -0.5, -0.5}, {1, 0.5, 0.5});
    for (int t = 0; t < model.vertexCount / 3; ++t) {
        const ModelVertex* corner = &model.vertices[3 * t];
        const V a = position(corner[0]), b = position(corner[1]), c = position(corner[2]);
        for (int i = 0; i < 3; ++i) {
            // Flat faces: a normal carried through the stretch as a position would be leans
            // off its face; the inverse transpose keeps it square to both edges.
            EXPECT_NEAR(dot(normal(corner[i]), b - a), 0.0, 1e-6) << "triangle " << t;
            EXPECT_NEAR(dot(normal(corner[i]), c - a), 0.0, 1e-6) << "triangle " << t;
            // glTF counts v from the picture's top, as the mesh file does: the apexes carry
            // 0.25 and the base corners 0.75 in both.
            const bool apex = std::fabs(corner[i].y) > 0.25f;
            EXPECT_EQ(corner[i].tv, apex ? 0.25f : 0.75f) << "triangle " << t << " corner " << i;
        }
    }
}

std::uint32_t bitsOf(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// The mesh text has one set of coordinates: a picture that reads the second set, through a
// transform, has them written transformed into the one set.
TEST(ConvertedMeshFile, TakesTheSetAndTransformItsPictureReads) {
    ScratchDir folder("torvex-convert-second-set");
    // One triangle: positions, then the first set (all 0), then the second.
    const float values[] = {0, 0, 0, 1, 0,    0, 0, 1,     0,    0, 0,
                            0, 0, 0, 0, 0.5f, 0, 0, 0.25f, 0.5f, 1};
    std::string bytes(reinterpret_cast<const char*>(values), sizeof values);
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // 84 bytes: whole groups of three, so no padding.
    std::string base64;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t word = std::uint32_t(std::uint8_t(bytes[i])) << 16 |
                                   std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 |
                                   std::uint8_t(bytes[i + 2]);
        for (int k = 0; k < 4; ++k) base64 += digits[(word >> (18 - 6 * k)) & 63];
    }
    std::filesystem::copy_file(std::string(TORVEX_CONVERT_FIXTURES) + "/tiny.png",
                               folder.path() / "tiny.png");
    const std::string json =
        "{\"asset\":{\"version\":\"2.0\"},\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],"
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"TEXCOORD_0\":1,"
        "\"TEXCOORD_1\":2},\"material\":0}]}],"
        "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0,"
        "\"texCoord\":1,\"extensions\":{\"KHR_texture_transform\":{\"offset\":[0.5,0],"
        "\"scale\":[2,1]}}}}}],"
        "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"tiny.png\"}],"
        "\"buffers\":[{\"byteLength\":84,\"uri\":\"data:application/octet-stream;base64," +
        base64 +
        "\"}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":36},{\"buffer\":0,"
        "\"byteOffset\":36,\"byteLength\":24},{\"buffer\":0,\"byteOffset\":60,"
        "\"byteLength\":24}],\"accessors\":[{\"bufferView\":0,\"componentType\":5126,"
        "\"count\":3,\"type\":\"VEC3\",\"min\":[0,0,0],\"max\":[1,1,0]},{\"bufferView\":1,"
        "\"componentType\":5126,\"count\":3,\"type\":\"VEC2\"},{\"bufferView\":2,"
        "\"componentType\":5126,\"count\":3,\"type\":\"VEC2\"}]}";
    const std::filesystem::path path = folder.path() / "set.gltf";
    FILE* file = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(json.data(), 1, json.size(), file);
    std::fclose(file);
    PlacedMesh mesh;
    ModelImage picture;
    std::string reason;
    ASSERT_TRUE(convertModel(path.string(), ModelChoices{}, mesh, picture, reason)) << reason;
    ASSERT_EQ(mesh.indices.size(), 3u);
    EXPECT_GT(picture.width, 0);
    // The second set (0.5, 0), (0, 0.25), (0.5, 1) as u' = 2u + 0.5, v' = v, whatever the
    // corners' order.
    std::vector<std::pair<float, float>> written;
    for (const std::uint32_t index : mesh.indices)
        written.emplace_back(mesh.vertices[index].tu, mesh.vertices[index].tv);
    std::sort(written.begin(), written.end());
    const std::vector<std::pair<float, float>> expected = {{0.5f, 0.25f}, {1.5f, 0}, {1.5f, 1}};
    EXPECT_EQ(written, expected);
}

TEST(MeshText, EveryValueReadsBackToTheSameFloat) {
    // Forms the shortest text takes: exponents both ways, the smallest and largest floats,
    // digits a decimal cannot shorten; and a negative zero, which is written as 0.
    const float awkward[] = {1e-05f,
                             -1.5e-07f,
                             0.1f,
                             1.0f / 3.0f,
                             -2.0f / 3.0f,
                             16777216.0f,
                             3e+20f,
                             std::numeric_limits<float>::max(),
                             -std::numeric_limits<float>::min(),
                             std::numeric_limits<float>::denorm_min(),
                             std::nextafter(1.0f, 2.0f),
                             -0.0f};
    std::vector<ModelVertex> vertices;
    for (std::size_t i = 0; i < std::size(awkward); ++i) {
        const float f = awkward[i];
        vertices.push_back({f, -f, f * 0.5f, f, 1.0f - f, f, f, -f});
    }
    ModelData model;
    LoadFailure failure;
    ASSERT_TRUE(parseModelText(meshText(vertices), model, &failure)) << failure.text();
    ASSERT_EQ(model.vertexCount, static_cast<int>(vertices.size()));

    const auto written = [](float value) { return value == 0.0f ? 0.0f : value; };
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const float* wanted = &vertices[i].x;
        const float* read = &model.vertices[i].x;
        for (int field = 0; field < 8; ++field) {
            EXPECT_EQ(bitsOf(read[field]), bitsOf(written(wanted[field])))
                << "vertex " << i << " field " << field << ": " << wanted[field];
        }
    }
}

TEST(MeshText, TheCountLimitIsTheProgramsOwn) {
    // The program's reader refuses a count of vertexCountLimit for the count itself, and
    // one less only for the data it lacks; the converter draws the line at the same place.
    const auto countFailure = [](long long count) {
        ModelData model;
        LoadFailure failure;
        EXPECT_FALSE(parseModelText("Vertex Count: " + std::to_string(count) + "\n\nData:\n\n",
                                    model, &failure));
        return std::string(failure.text());
    };
    EXPECT_NE(countFailure(vertexCountLimit).find("over the limit"), std::string::npos);
    EXPECT_EQ(countFailure(vertexCountLimit - 1).find("over the limit"), std::string::npos);

    EXPECT_EQ(vertexCountProblem(vertexCountLimit - 1), "");
    EXPECT_EQ(vertexCountProblem(vertexCountLimit),
              "134217728 vertices is over the program's limit of 134217727");
}

}  // namespace
