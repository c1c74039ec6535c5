// Models of each format Assimp reads, through the importer's child process, as the program
// gets them: in its own frame, a part per material, textures decoded by the parent, the
// file's own up axis; and files that must be refused.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "import/FormatReaders.h"
#include "platform/LoadFailure.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDir.h"

namespace {

using testing_support::caseName;
using testing_support::PrintTo;

std::filesystem::path fixture(const char* name) {
    return std::filesystem::path(TORVEX_IMPORT_FIXTURES) / name;
}

struct Extent {
    float low[3] = {INFINITY, INFINITY, INFINITY};
    float high[3] = {-INFINITY, -INFINITY, -INFINITY};
};

Extent extentOf(const ImportedModel& model) {
    Extent e;
    for (const ModelVertex& v : model.vertices) {
        const float p[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a) {
            e.low[a] = std::min(e.low[a], p[a]);
            e.high[a] = std::max(e.high[a], p[a]);
        }
    }
    return e;
}

// Every triangle of a closed box centred on the origin faces out in the program's frame:
// its corners run clockwise seen from outside, so in this left-handed frame the cross
// product of its edges points away from the centre.
void expectFacingOut(const ImportedModel& model) {
    ASSERT_EQ(model.indices.size() % 3, 0u);
    for (std::size_t t = 0; t < model.indices.size(); t += 3) {
        const ModelVertex& a = model.vertices[model.indices[t]];
        const ModelVertex& b = model.vertices[model.indices[t + 1]];
        const ModelVertex& c = model.vertices[model.indices[t + 2]];
        const float e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
        const float e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
        const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
        const float m[3] = {a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z};
        EXPECT_GT(n[0] * m[0] + n[1] * m[1] + n[2] * m[2], 0.0f) << "triangle " << t / 3;
    }
}

struct GoodModel {
    const char* name;
    const char* fixture;
    std::size_t triangles;
    std::size_t vertices;  // after identical vertices are joined
    float size[3];         // extent in the program's frame
    bool hasNormals;
    UpAxis up;
};

class AssimpModel : public testing::TestWithParam<GoodModel> {};

TEST_P(AssimpModel, ComesBackInTheProgramsFrameFacingOut) {
    const GoodModel& c = GetParam();
    ReadModel read;
    LoadFailure failure;
    ASSERT_TRUE(readWithAssimp(fixture(c.fixture).c_str(), read, failure)) << failure.text();
    EXPECT_EQ(read.model.indices.size(), 3 * c.triangles);
    EXPECT_EQ(read.model.vertices.size(), c.vertices);
    EXPECT_EQ(read.hasNormals, c.hasNormals);
    EXPECT_EQ(read.up, c.up);
    const Extent e = extentOf(read.model);
    for (int a = 0; a < 3; ++a) {
        EXPECT_FLOAT_EQ(e.high[a] - e.low[a], c.size[a]) << "axis " << a;
        EXPECT_FLOAT_EQ(e.high[a] + e.low[a], 0.0f) << "axis " << a;
    }
    expectFacingOut(read.model);
    std::uint32_t covered = 0;
    for (const ModelPart& part : read.model.parts) {
        EXPECT_EQ(part.firstIndex, covered);
        covered += part.indexCount;
    }
    EXPECT_EQ(covered, read.model.indices.size());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, AssimpModel,
    testing::Values(
        GoodModel{.name = "AsciiPly",
                  .fixture = "box.ply",
                  .triangles = 12,
                  .vertices = 8,
                  .size = {2, 2, 2},
                  .hasNormals = false,
                  .up = UpAxis::plusY},
        GoodModel{.name = "BinaryPly",
                  .fixture = "box-binary.ply",
                  .triangles = 12,
                  .vertices = 8,
                  .size = {2, 2, 2},
                  .hasNormals = false,
                  .up = UpAxis::plusY},
        // STL gives each face its normal, so corners are shared only within a face's plane.
        GoodModel{.name = "Stl",
                  .fixture = "box.stl",
                  .triangles = 12,
                  .vertices = 24,
                  .size = {2, 2, 2},
                  .hasNormals = true,
                  .up = UpAxis::plusY},
        // STL says nothing of up: a tower along z stays along z until the user says +z.
        GoodModel{.name = "ZUpStl",
                  .fixture = "tower-zup.stl",
                  .triangles = 12,
                  .vertices = 24,
                  .size = {2, 2, 8},
                  .hasNormals = true,
                  .up = UpAxis::plusY},
        // Two materials, two meshes: corners are shared within each, where their texture
        // coordinates agree.
        GoodModel{.name = "Collada",
                  .fixture = "box.dae",
                  .triangles = 12,
                  .vertices = 21,
                  .size = {2, 2, 2},
                  .hasNormals = false,
                  .up = UpAxis::plusY},
        // The FBX says its up is z; the tower is left as authored for the finishing steps.
        GoodModel{.name = "ZUpFbx",
                  .fixture = "tower-zup.fbx",
                  .triangles = 12,
                  .vertices = 8,
                  .size = {2, 2, 8},
                  .hasNormals = false,
                  .up = UpAxis::plusZ}),
    caseName);

TEST(AssimpMaterials, EachMaterialIsAPartWithItsColourAndItsTextureDecodedByTheParent) {
    ReadModel read;
    LoadFailure failure;
    ASSERT_TRUE(readWithAssimp(fixture("box.dae").c_str(), read, failure)) << failure.text();
    ASSERT_EQ(read.model.parts.size(), 2u);
    const ModelPart& red = read.model.parts[0];
    const ModelPart& textured = read.model.parts[1];
    EXPECT_EQ(red.indexCount, 6u);
    EXPECT_EQ(textured.indexCount, 30u);
    ASSERT_EQ(read.model.materials.size(), 2u);
    ASSERT_EQ(red.material, 0);
    ASSERT_EQ(textured.material, 1);
    const ModelMaterial& redMaterial = read.model.materials[0];
    EXPECT_EQ(redMaterial.baseColorTexture.image, -1);
    EXPECT_FLOAT_EQ(redMaterial.baseColor[0], 1.0f);
    EXPECT_FLOAT_EQ(redMaterial.baseColor[1], 0.0f);
    EXPECT_FLOAT_EQ(redMaterial.baseColor[2], 0.0f);
    ASSERT_EQ(read.model.materials[1].baseColorTexture.image, 0);
    ASSERT_EQ(read.model.images.size(), 1u);
    EXPECT_EQ(read.model.images[0].width, 3);
    EXPECT_EQ(read.model.images[0].height, 2);
    EXPECT_EQ(read.model.images[0].pixels.size(), 3u * 2 * 4);
    // The texture's v counts from the picture's top: the authored v 0 (its bottom) is 1.
    for (std::uint32_t i = textured.firstIndex; i < textured.firstIndex + textured.indexCount;
         ++i) {
        const float tv = read.model.vertices[read.model.indices[i]].tv;
        EXPECT_TRUE(tv == 0.0f || tv == 1.0f) << tv;
    }
}

// A file of points and lines alone comes back as parts of their kinds, each whole, the lines
// of a polyline one pair of corners a segment, and no normals asked for: there is no face to
// make them from.
TEST(AssimpPrimitives, PointsAndLinesComeBackAsPartsOfTheirKinds) {
    ReadModel read;
    LoadFailure failure;
    const std::filesystem::path path =
        std::filesystem::path(TORVEX_CONVERT_FIXTURES) / "points-and-lines.obj";
    ASSERT_TRUE(readWithAssimp(path.c_str(), read, failure)) << failure.text();
    EXPECT_TRUE(read.hasNormals);
    std::uint32_t points = 0, lineCorners = 0;
    for (const ModelPart& part : read.model.parts) {
        ASSERT_NE(part.primitive, PrimitiveKind::triangles);
        EXPECT_EQ(part.indexCount % cornersOf(part.primitive), 0u);
        (part.primitive == PrimitiveKind::points ? points : lineCorners) += part.indexCount;
    }
    EXPECT_EQ(points, 1u);
    EXPECT_EQ(lineCorners, 4u);
}

// The model's copy in a scratch folder, with what else the case puts there.
struct ScratchModel {
    ScratchDir folder{"torvex-assimp-model"};
    std::filesystem::path model;
};

TEST(AssimpMaterials, ATextureOutsideTheModelsFolderIsNotReadAndThePartKeepsItsColour) {
    // The Collada names checker.png beside it; here that name is a link to a picture
    // outside the folder, and the model is still shown, in its colours.
    ScratchModel scratch;
    const std::filesystem::path inner = scratch.folder.path() / "model";
    std::filesystem::create_directory(inner);
    std::filesystem::copy_file(fixture("box.dae"), inner / "box.dae");
    std::filesystem::copy_file(fixture("checker.png"), scratch.folder.path() / "outside.png");
    std::filesystem::create_symlink("../outside.png", inner / "checker.png");

    ReadModel read;
    LoadFailure failure;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(readWithAssimp((inner / "box.dae").c_str(), read, failure)) << failure.text();
    // The reader itself says nothing: the line is the model's, for the program to say.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(read.model.images.empty());
    for (const ModelMaterial& material : read.model.materials) {
        EXPECT_EQ(material.baseColorTexture.image, -1);
    }
    EXPECT_EQ(read.model.warnings.lines(),
              std::vector<std::string>{
                  "texture checker.png: outside the model's folder; drawn without it"});
}

struct RefusedModel {
    const char* name;
    const char* file;    // its name in the scratch folder
    std::string bytes;   // empty: made by the case itself
    const char* reason;  // null: any one line
};

class AssimpRefusal : public testing::TestWithParam<RefusedModel> {};

TEST_P(AssimpRefusal, SaysWhyInOneLine) {
    const RefusedModel& c = GetParam();
    ScratchDir folder("torvex-assimp-refused");
    const std::filesystem::path path = folder.path() / c.file;
    if (c.bytes.empty()) {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else {
        ASSERT_TRUE(writeFileBytes(path, c.bytes));
    }
    ReadModel read;
    LoadFailure failure;
    EXPECT_FALSE(readWithAssimp(path.c_str(), read, failure));
    EXPECT_TRUE(read.model.vertices.empty());
    const std::string text = failure.text();
    if (c.reason != nullptr) {
        EXPECT_EQ(text, c.reason);
    } else {
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, AssimpRefusal,
    testing::Values(
        // A PLY of edges alone: Assimp's own check finds a mesh without faces.
        RefusedModel{.name = "PlyEdges",
                     .file = "lines.ply",
                     .bytes = readFileBytes(fixture("lines-only.ply")),
                     .reason = nullptr},
        RefusedModel{
            .name = "Fifo", .file = "pipe.ply", .bytes = {}, .reason = "not a regular file"},
        RefusedModel{.name = "Garbage",
                     .file = "noise.fbx",
                     .bytes = "this is not a model\n",
                     .reason = nullptr}),
    caseName);

}  // namespace
