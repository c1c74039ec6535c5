// Models of our own through the whole import: each format's file turns into the one model
// in the program's convention, fronts clockwise and outward where its nodes draw them, v from
// the top row, parts with their materials' colours and pictures, normals made where the file
// has none.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "import/ModelFinish.h"
#include "import/ModelImport.h"
#include "import/ModelTree.h"
#include "platform/LoadFailure.h"
#include "tests/import/ModelFixtures.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/VertexGeometry.h"

namespace {

using namespace model_fixtures;
using testing_support::cross;
using testing_support::dot;
using testing_support::normal;
using testing_support::position;
using testing_support::V;
namespace fs = std::filesystem;

// The six faces of a box that opens as a box, as OBJ text with no normals.
const char* const boxPositions =
    "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n";
// Anticlockwise from outside, as OBJ has it.
const char* const boxFaces = "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 4 8 7 3\nf 1 5 8 4\nf 2 3 7 6\n";

// A post one unit square and four tall along the file's z, as a Z-up file has it.
fs::path zUpPost(const fs::path& dir) {
    writeText(dir / "post.obj",
              "v -0.5 -0.5 0\nv 0.5 -0.5 0\nv 0.5 0.5 0\nv -0.5 0.5 0\n"
              "v -0.5 -0.5 4\nv 0.5 -0.5 4\nv 0.5 0.5 4\nv -0.5 0.5 4\n" +
                  std::string(boxFaces));
    return dir / "post.obj";
}

struct GoodCase {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make;
    ImportOptions options;
    // The model's centre lies behind every face: fronts face outward.
    bool closed;
    std::function<void(const ImportedModel&)> check;
};
using testing_support::PrintTo;

ImportOptions upAlong(UpAxis axis) {
    ImportOptions options;
    options.upGiven = true;
    options.up = axis;
    return options;
}

// The material a part is drawn with; the default one for a part without.
const ModelMaterial& materialOf(const ImportedModel& model, std::size_t part) {
    static const ModelMaterial defaultMaterial;
    const int material = model.parts.at(part).material;
    return material < 0 ? defaultMaterial : model.materials.at(std::size_t(material));
}

void expectRedTopRow(const ModelImage& image) {
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 2);
    EXPECT_FALSE(image.bottomRowFirst);
    EXPECT_EQ(image.channels, ModelImage::Channels::rgba);
    EXPECT_EQ(image.pixels[0], 255);  // the first row stored is the picture's top: red
    EXPECT_EQ(image.pixels[2], 0);
    EXPECT_EQ(image.pixels[8 + 2], 255);  // the bottom row blue
}

// The v of the vertex at the top left corner of the +x face (the corner the picture's top
// left is on): 0, counted from the top row.
void expectTopLeftOfRightFaceAtV0(const ImportedModel& model) {
    bool found = false;
    for (const ModelVertex& v : model.vertices) {
        // The glTF face's top left is at its z = +1, which the program sees at z = -1; its
        // top right, at z = -1, comes to +1.
        if (v.x > 0.99f && v.y > 0.99f && v.nx > 0.99f && v.z > 0.99f) {
            EXPECT_FLOAT_EQ(v.tu, 1.0f);
            EXPECT_FLOAT_EQ(v.tv, 0.0f);
        }
        if (v.x > 0.99f && v.y > 0.99f && v.nx > 0.99f && v.z < -0.99f) {
            found = true;
            EXPECT_FLOAT_EQ(v.tu, 0.0f);
            EXPECT_FLOAT_EQ(v.tv, 0.0f);
        }
    }
    EXPECT_TRUE(found);
}

const GoodCase goodCases[] = {
    {"TexturedGltf",
     [](const fs::path& dir) {
         GltfOptions options;
         options.baseColor[1] = 0.5f;
         return writeGltf(dir, gltfCube(), options, "cube");
     },
     {},
     true,
     [](const ImportedModel& model) {
         EXPECT_EQ(model.vertices.size(), 24u);
         EXPECT_EQ(model.indices.size(), 36u);
         ASSERT_EQ(model.parts.size(), 1u);
         EXPECT_EQ(materialOf(model, 0).baseColorTexture.image, 0);
         EXPECT_FLOAT_EQ(materialOf(model, 0).baseColor[1], 0.5f);
         EXPECT_FALSE(materialOf(model, 0).doubleSided);
         ASSERT_EQ(model.images.size(), 1u);
         expectRedTopRow(model.images[0]);
         expectTopLeftOfRightFaceAtV0(model);
     }},
    {"Glb",
     [](const fs::path& dir) {
         GltfFiles files = gltfFiles(gltfCube(), {}, "", "", redOverBluePng());
         writeBytes(dir / "cube.glb", glb(files.json, files.buffer));
         return dir / "cube.glb";
     },
     {},
     true,
     [](const ImportedModel& model) {
         EXPECT_EQ(model.vertices.size(), 24u);
         EXPECT_EQ(model.indices.size(), 36u);
         ASSERT_EQ(model.images.size(), 1u);
         expectRedTopRow(model.images[0]);
         expectTopLeftOfRightFaceAtV0(model);
     }},
    {"TwoMaterialObj",
     [](const fs::path& dir) {
         writeBytes(dir / "wood.png", redOverBluePng());
         writeText(dir / "two.mtl",
                   "newmtl plain\nKd 0.8 0.1 0.1\nnewmtl wood\nKd 1 1 1\nmap_Kd wood.png\n");
         writeText(dir / "two.obj",
                   std::string("mtllib two.mtl\n") + boxPositions +
                       "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                       "vn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\nvn 0 1 0\nvn -1 0 0\nvn 1 0 0\n"
                       "usemtl plain\nf 1/1/1 4/4/1 3/3/1 2/2/1\nf 5/1/2 6/2/2 7/3/2 8/4/2\n"
                       "f 1/1/3 2/2/3 6/3/3 5/4/3\n"
                       "usemtl wood\nf 4/1/4 8/2/4 7/3/4 3/4/4\nf 1/1/5 5/2/5 8/3/5 4/4/5\n"
                       "f 2/1/6 3/2/6 7/3/6 6/4/6\n");
         return dir / "two.obj";
     },
     {},
     true,
     [](const ImportedModel& model) {
         // Each face's four corners are shared by its two triangles.
         EXPECT_EQ(model.vertices.size(), 24u);
         ASSERT_EQ(model.parts.size(), 2u);
         EXPECT_EQ(model.parts[0].indexCount, 18u);
         EXPECT_FLOAT_EQ(materialOf(model, 0).baseColor[0], 0.8f);
         EXPECT_FLOAT_EQ(materialOf(model, 0).baseColor[1], 0.1f);
         EXPECT_EQ(materialOf(model, 0).baseColorTexture.image, -1);
         EXPECT_EQ(materialOf(model, 1).baseColorTexture.image, 0);
         // One mesh of both parts, under one root at the identity.
         ASSERT_EQ(model.meshes.size(), 1u);
         EXPECT_EQ(model.meshes[0].partCount, 2u);
         ASSERT_EQ(model.nodes.size(), 1u);
         EXPECT_EQ(model.nodes[0].mesh, 0);
         EXPECT_EQ(model.nodes[0].parent, -1);
         ASSERT_EQ(model.images.size(), 1u);
         expectRedTopRow(model.images[0]);
         // OBJ's vt 0 0 is the picture's bottom left: v = 1 from the top.
         for (const ModelVertex& v : model.vertices) {
             if (v.x < -0.99f && v.y < -0.99f && v.nz < -0.99f) {
                 EXPECT_FLOAT_EQ(v.tv, 1.0f);
             }
         }
     }},
    {"ObjNamesItsFilesWithBackslashes",
     [](const fs::path& dir) {
         // As written on Windows: the material file and its picture in a folder below.
         fs::create_directory(dir / "sub");
         writeBytes(dir / "sub" / "wood.png", redOverBluePng());
         writeText(dir / "sub" / "m.mtl", "newmtl wood\nKd 0.5 1 1\nmap_Kd sub\\wood.png\n");
         writeText(dir / "win.obj",
                   std::string("mtllib sub\\m.mtl\n") + boxPositions +
                       "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl wood\n"
                       "f 1/1 4/4 3/3 2/2\nf 5/1 6/2 7/3 8/4\nf 1/1 2/2 6/3 5/4\n"
                       "f 4/1 8/2 7/3 3/4\nf 1/1 5/2 8/3 4/4\nf 2/1 3/2 7/3 6/4\n");
         return dir / "win.obj";
     },
     {},
     true,
     [](const ImportedModel& model) {
         ASSERT_EQ(model.parts.size(), 1u);
         EXPECT_FLOAT_EQ(materialOf(model, 0).baseColor[0], 0.5f);
         EXPECT_EQ(materialOf(model, 0).baseColorTexture.image, 0);
         ASSERT_EQ(model.images.size(), 1u);
         expectRedTopRow(model.images[0]);
     }},
    {"NonConvexObjFaceKeepsItsShape",
     [](const fs::path& dir) {
         // An L: the square at x, y in 1..2 is not part of it.
         writeText(dir / "l.obj",
                   "v 0 0 0\nv 2 0 0\nv 2 1 0\nv 1 1 0\nv 1 2 0\nv 0 2 0\n"
                   "f 1 2 3 4 5 6\n");
         return dir / "l.obj";
     },
     {},
     false,
     [](const ImportedModel& model) {
         ASSERT_EQ(model.indices.size(), 12u);
         for (std::size_t t = 0; t < model.indices.size(); t += 3) {
             double x = 0, y = 0;
             for (std::size_t k = 0; k < 3; ++k) {
                 x += model.vertices[model.indices[t + k]].x / 3;
                 y += model.vertices[model.indices[t + k]].y / 3;
             }
             EXPECT_FALSE(x > 1 && y > 1) << "triangle " << t / 3 << " lies outside the face";
         }
     }},
    {"LargeObjFacesAcrossGroupsAndMaterials",
     [](const fs::path& dir) {
         // Faces past what a byte counts, among small ones, in two groups and two materials.
         writeText(dir / "m.mtl", "newmtl a\nKd 1 0 0\nnewmtl b\nKd 0 1 0\n");
         std::string text = "mtllib m.mtl\nusemtl a\n";
         std::size_t made = 0;
         const auto ring = [&](std::size_t corners, double inner, int height) {
             std::string face = "f";
             for (std::size_t i = 0; i < corners; ++i) {
                 const double angle = 2 * 3.141592653589793 * double(i) / double(corners);
                 const double radius = i % 2 == 1 ? inner : 1.0;
                 text += "v " + std::to_string(radius * std::cos(angle)) + " " +
                         std::to_string(radius * std::sin(angle)) + " " + std::to_string(height) +
                         "\n";
                 face += " " + std::to_string(++made);
             }
             text += face + "\n";
         };
         ring(600, 0.3, 0);
         text += "f 1 3 5\ng second\n";
         ring(300, 1, 1);
         text += "usemtl b\nf 1 3 5 7\n";
         ring(256, 1, 2);
         ring(255, 1, 3);
         ring(512, 0.9, 4);
         writeText(dir / "large.obj", text);
         return dir / "large.obj";
     },
     {},
     false,
     [](const ImportedModel& model) {
         ASSERT_EQ(model.parts.size(), 2u);
         EXPECT_EQ(model.parts[0].indexCount, 3u * (598 + 1 + 298));
         EXPECT_EQ(model.parts[1].indexCount, 3u * (2 + 254 + 253 + 510));
     }},
    {"ZUpObjStandsWithUpZ", zUpPost, upAlong(UpAxis::plusZ), true,
     [](const ImportedModel& model) {
         const ModelBounds bounds = modelBounds(model);
         EXPECT_FLOAT_EQ(bounds.min[1], 0.0f);
         EXPECT_FLOAT_EQ(bounds.max[1], 4.0f);
         EXPECT_FLOAT_EQ(bounds.max[0] - bounds.min[0], 1.0f);
         EXPECT_FLOAT_EQ(bounds.max[2] - bounds.min[2], 1.0f);
     }},
    {"ZUpObjLiesWithoutUp",
     zUpPost,
     {},
     true,
     [](const ImportedModel& model) {
         const ModelBounds bounds = modelBounds(model);
         EXPECT_FLOAT_EQ(bounds.max[1] - bounds.min[1], 1.0f);
         EXPECT_FLOAT_EQ(bounds.min[2], -4.0f);  // the file's +z runs towards the viewer
     }},
    {"ObjWithoutTexcoordsDrawsInItsColour",
     [](const fs::path& dir) {
         writeBytes(dir / "t.png", redOverBluePng());
         writeText(dir / "m.mtl", "newmtl m\nKd 0.2 0.6 0.9\nmap_Kd t.png\n");
         writeText(dir / "b.obj",
                   std::string("mtllib m.mtl\nusemtl m\n") + boxPositions + boxFaces);
         return dir / "b.obj";
     },
     {},
     true,
     [](const ImportedModel& model) {
         ASSERT_EQ(model.parts.size(), 1u);
         EXPECT_EQ(materialOf(model, 0).baseColorTexture.image, -1);
         EXPECT_TRUE(model.images.empty());
         EXPECT_FLOAT_EQ(materialOf(model, 0).baseColor[2], 0.9f);
     }},
    {"CreaseBoxStaysABox",
     [](const fs::path& dir) {
         writeText(dir / "box.obj", std::string(boxPositions) + boxFaces);
         return dir / "box.obj";
     },
     {},
     true,
     [](const ImportedModel& model) {
         // Split at every crease: four corners a face, each with the face's own normal.
         EXPECT_EQ(model.vertices.size(), 24u);
         for (const ModelVertex& v : model.vertices) {
             const float largest =
                 std::fmax(std::fabs(v.nx), std::fmax(std::fabs(v.ny), std::fabs(v.nz)));
             EXPECT_FLOAT_EQ(largest, 1.0f) << v.x << " " << v.y << " " << v.z;
         }
     }},
    {"ShallowRidgeIsSmooth",
     [](const fs::path& dir) {
         // Two faces meeting at 10 degrees: under the crease angle, so one normal on the ridge.
         const double rise = std::tan(5.0 * 3.14159265358979 / 180.0);
         writeText(dir / "ridge.obj", "v -1 0 -1\nv 0 " + std::to_string(rise) +
                                          " -1\nv 1 0 -1\nv -1 0 1\nv 0 " + std::to_string(rise) +
                                          " 1\nv 1 0 1\nf 1 4 5 2\nf 2 5 6 3\n");
         return dir / "ridge.obj";
     },
     {},
     false,
     [](const ImportedModel& model) {
         EXPECT_EQ(model.vertices.size(), 6u);
         for (const ModelVertex& v : model.vertices) {
             // Each face alone leans 5 degrees (ny 0.996); their mean stands nearly upright.
             if (std::fabs(v.x) < 0.01f) {
                 EXPECT_GT(v.ny, 0.999f);
             }
         }
     }},
    {"DoubleSidedQuad",
     [](const fs::path& dir) {
         GltfOptions options;
         options.textured = false;
         options.doubleSided = true;
         return writeGltf(dir, gltfQuad(), options, "cube");
     },
     {},
     false,
     [](const ImportedModel& model) {
         ASSERT_EQ(model.parts.size(), 1u);
         EXPECT_TRUE(materialOf(model, 0).doubleSided);
         EXPECT_EQ(materialOf(model, 0).baseColorTexture.image, -1);
         EXPECT_EQ(model.vertices.size(), 4u);
         // Facing glTF's viewer at +z, which is the program's viewer at -z.
         for (std::size_t t = 0; t < model.indices.size(); t += 3) {
             const V a = position(model.vertices[model.indices[t]]);
             const V turn = cross(position(model.vertices[model.indices[t + 1]]) - a,
                                  position(model.vertices[model.indices[t + 2]]) - a);
             EXPECT_LT(turn.z, 0.0);
         }
     }},
    {"MirroringNodeKeepsFacesOutward",
     [](const fs::path& dir) {
         GltfOptions options;
         options.nodeExtra = "\"scale\":[-1,2,1],\"translation\":[0,0,0]";
         return writeGltf(dir, gltfCube(), options, "cube");
     },
     {},
     true,
     [](const ImportedModel& model) {
         EXPECT_FLOAT_EQ(modelBounds(model).max[1], 2.0f);
         // The mirror stays with the node, and the mesh as authored.
         ASSERT_EQ(model.nodes.size(), 1u);
         EXPECT_TRUE(mirrors(worldTransforms(model)[0]));
         EXPECT_FLOAT_EQ(model.nodes[0].local.m[0], -1.0f);
         EXPECT_FLOAT_EQ(model.nodes[0].local.m[5], 2.0f);
         EXPECT_EQ(model.vertices.size(), 24u);
     }},
};

class ImportedModel_ : public testing::TestWithParam<GoodCase> {};

TEST_P(ImportedModel_, ReadsAsAuthoredInTheProgramsConvention) {
    ScratchDir dir("torvex-import");
    ASSERT_FALSE(dir.path().empty());
    const GoodCase& c = GetParam();
    const fs::path path = c.make(dir.path());
    ImportedModel model;
    LoadFailure failure;
    ASSERT_TRUE(importModel(path.string().c_str(), c.options, model, failure)) << failure.text();

    // Faces are judged where the nodes draw them: a mirroring node turns its triangles round.
    ImportedModel drawn = model;
    ASSERT_TRUE(bakeNodes(drawn, failure)) << failure.text();
    const ModelBounds bounds = modelBounds(model);
    const V centre{(bounds.min[0] + bounds.max[0]) / 2.0, (bounds.min[1] + bounds.max[1]) / 2.0,
                   (bounds.min[2] + bounds.max[2]) / 2.0};
    for (std::size_t t = 0; t < drawn.indices.size(); t += 3) {
        const ModelVertex* corner[3] = {&drawn.vertices[drawn.indices[t]],
                                        &drawn.vertices[drawn.indices[t + 1]],
                                        &drawn.vertices[drawn.indices[t + 2]]};
        // Clockwise seen from the front in this left-handed space: the edges' cross product
        // points out of the front, along the normals.
        const V turn = cross(position(*corner[1]) - position(*corner[0]),
                             position(*corner[2]) - position(*corner[0]));
        for (const ModelVertex* v : corner) {
            EXPECT_NEAR(dot(normal(*v), normal(*v)), 1.0, 1e-5) << "triangle " << t / 3;
            EXPECT_GT(dot(turn, normal(*v)), 0.0)
                << "triangle " << t / 3 << " turns against its normal";
        }
        if (c.closed) {
            EXPECT_GT(dot(turn, position(*corner[0]) - centre), 0.0)
                << "triangle " << t / 3 << " faces inward";
        }
    }
    c.check(model);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ImportedModel_, testing::ValuesIn(goodCases),
                         testing_support::caseName);

struct UpCase {
    UpAxis axis;
    // The file's own direction of that axis, in the program's (z mirrored) terms.
    float x, y, z;
};
const UpCase upCases[] = {{UpAxis::plusX, 1, 0, 0},  {UpAxis::minusX, -1, 0, 0},
                          {UpAxis::plusY, 0, 1, 0},  {UpAxis::minusY, 0, -1, 0},
                          {UpAxis::plusZ, 0, 0, -1}, {UpAxis::minusZ, 0, 0, 1}};

// Every way up turns the file's named axis to +y and keeps the model a rotation of itself.
TEST(TurnUpright, EachAxisPointsUpAndFacesKeepTheirTurn) {
    for (const UpCase& a : upCases) {
        ImportedModel model;
        model.vertices = {{a.x, a.y, a.z, 0, 0, a.x, a.y, a.z},
                          {1, 0, 0, 0, 0, 0, 0, 0},
                          {0, 1, 0, 0, 0, 0, 0, 0},
                          {0, 0, 1, 0, 0, 0, 0, 0}};
        // A model of one node at the identity has its vertices turned, as the mesh text needs.
        giveSingleNode(model);
        turnUpright(model, a.axis);
        EXPECT_EQ(model.nodes.size(), 1u);
        EXPECT_FLOAT_EQ(model.vertices[0].y, 1.0f);
        EXPECT_FLOAT_EQ(model.vertices[0].ny, 1.0f);
        const V e[3] = {position(model.vertices[1]), position(model.vertices[2]),
                        position(model.vertices[3])};
        EXPECT_DOUBLE_EQ(dot(cross(e[0], e[1]), e[2]), 1.0) << "a mirror, not a rotation";
    }
}

V placed(const ModelVertex& v, const Mat4& m) {
    return {v.x * m.m[0] + v.y * m.m[4] + v.z * m.m[8] + m.m[12],
            v.x * m.m[1] + v.y * m.m[5] + v.z * m.m[9] + m.m[13],
            v.x * m.m[2] + v.y * m.m[6] + v.z * m.m[10] + m.m[14]};
}

// A tree is turned by a new root above its own roots, its vertices and its nodes' own
// transforms left alone: an animation setting a root's transform keeps the turn.
TEST(TurnUpright, ATreeGetsANewRootCarryingTheTurn) {
    for (const UpCase& a : upCases) {
        SCOPED_TRACE(static_cast<int>(a.axis));
        ImportedModel model;
        model.vertices = {{a.x, a.y, a.z, 0, 0, 0, 0, 0}};
        model.meshes = {ModelMesh{}};
        ModelNode moved;
        moved.local.m[12] = 5.0f;
        ModelNode child;
        child.parent = 0;
        child.mesh = 0;
        ModelNode otherRoot;
        otherRoot.mesh = 0;
        model.nodes = {moved, child, otherRoot};
        turnUpright(model, a.axis);
        if (a.axis == UpAxis::plusY) {
            EXPECT_EQ(model.nodes.size(), 3u) << "no turn, no new root";
            continue;
        }
        ASSERT_EQ(model.nodes.size(), 4u);
        EXPECT_EQ(model.nodes[0].parent, -1);
        EXPECT_EQ(model.nodes[0].mesh, -1);
        EXPECT_EQ(model.nodes[1].parent, 0);
        EXPECT_EQ(model.nodes[2].parent, 1);
        EXPECT_EQ(model.nodes[3].parent, 0);
        EXPECT_FLOAT_EQ(model.nodes[1].local.m[12], 5.0f);
        EXPECT_FALSE(mirrors(model.nodes[0].local)) << "a mirror, not a rotation";
        EXPECT_FLOAT_EQ(model.vertices[0].x, a.x) << "the vertices are left as they were";
        const std::vector<Mat4> worlds = worldTransforms(model);
        const V up = placed(model.vertices[0], worlds[3]);
        EXPECT_DOUBLE_EQ(up.x, 0.0);
        EXPECT_DOUBLE_EQ(up.y, 1.0);
        EXPECT_DOUBLE_EQ(up.z, 0.0);
    }
}

}  // namespace
