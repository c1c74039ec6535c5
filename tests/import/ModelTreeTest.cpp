// The model's tree and materials: a glTF's nodes kept with their local transforms in the
// program's convention (a mesh drawn by two nodes stored once), world positions where the file
// puts them, every material field the file gives, and the checks refusing a tree or a
// material that names what is not there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "import/ImportLimits.h"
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
using testing_support::position;
using testing_support::V;
namespace fs = std::filesystem;

ImportedModel imported(const fs::path& path) {
    ImportedModel model;
    LoadFailure failure;
    EXPECT_TRUE(importModel(path.string().c_str(), {}, model, failure)) << failure.text();
    return model;
}

// A row vector times a row-vector transform.
V placed(V p, const Mat4& m) {
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

// glTF's own arithmetic, written apart from the reader's: column-major 4 x 4 for column
// vectors, right-handed, as the file means it.
struct Column {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double at(int r, int c) const { return m[4 * c + r]; }
};
Column times(const Column& a, const Column& b) {
    Column out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.at(r, k) * b.at(k, c);
            out.m[4 * c + r] = sum;
        }
    }
    return out;
}
Column translate(double x, double y, double z) {
    Column t;
    t.m[12] = x, t.m[13] = y, t.m[14] = z;
    return t;
}
Column scale(double x, double y, double z) {
    Column s;
    s.m[0] = x, s.m[5] = y, s.m[10] = z;
    return s;
}
// A quarter turn, anticlockwise seen from the positive end of the axis (0 x, 1 y, 2 z).
Column quarterTurn(int axis) {
    Column q;
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    q.m[4 * a + a] = 0, q.m[4 * b + b] = 0;
    q.m[4 * a + b] = 1;   // a goes to b
    q.m[4 * b + a] = -1;  // b goes to -a
    return q;
}
// Where the file puts a point of the mesh (given in the program's frame, as the mesh holds
// it), in the program's frame: z mirrored on the way in and on the way out.
V whereTheFilePutsIt(const Column& world, V p) {
    const double q[3] = {p.x, p.y, -p.z};
    double out[3];
    for (int r = 0; r < 3; ++r) {
        out[r] =
            world.at(r, 0) * q[0] + world.at(r, 1) * q[1] + world.at(r, 2) * q[2] + world.at(r, 3);
    }
    return {out[0], out[1], -out[2]};
}

// Two roots: a parent (moved and turned about y) over a child (moved, turned about x and
// stretched unevenly) and a mirror (x flipped), both drawing the one cube; and a root given
// as a matrix (halved and moved along z) drawing it too.
const char* const treeNodes =
    "{\"translation\":[1,2,3],\"rotation\":[0,0.70710678118654752,0,0.70710678118654752],"
    "\"children\":[1,2]},"
    "{\"mesh\":0,\"translation\":[0,1,0],\"rotation\":[0.70710678118654752,0,0,"
    "0.70710678118654752],\"scale\":[1,2,3]},"
    "{\"mesh\":0,\"scale\":[-1,1,1]},"
    "{\"mesh\":0,\"matrix\":[0.5,0,0,0, 0,0.5,0,0, 0,0,0.5,0, 0,0,5,1]}";

Column treeWorld(int node) {
    const Column parent = times(translate(1, 2, 3), quarterTurn(1));
    switch (node) {
        case 0:
            return parent;
        case 1:
            return times(parent, times(translate(0, 1, 0), times(quarterTurn(0), scale(1, 2, 3))));
        case 2:
            return times(parent, scale(-1, 1, 1));
    }
    return times(translate(0, 0, 5), scale(0.5, 0.5, 0.5));
}

fs::path writeTree(const fs::path& dir) {
    GltfOptions options;
    options.nodes = treeNodes;
    options.sceneNodes = "0,3";
    return writeGltf(dir, gltfCube(), options);
}

TEST(GltfTree, NodesKeepTheirParentsLocalsAndOneSharedMesh) {
    ScratchDir dir("torvex-tree");
    const ImportedModel model = imported(writeTree(dir.path()));
    ASSERT_EQ(model.nodes.size(), 4u);
    const int parents[] = {-1, 0, 0, -1};
    const int meshes[] = {-1, 0, 0, 0};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(model.nodes[n].parent, parents[n]) << "node " << n;
        EXPECT_EQ(model.nodes[n].mesh, meshes[n]) << "node " << n;
    }
    // The cube once: 24 vertices, 12 triangles, one part.
    ASSERT_EQ(model.meshes.size(), 1u);
    EXPECT_EQ(model.meshes[0].partCount, 1u);
    EXPECT_EQ(model.vertices.size(), 24u);
    EXPECT_EQ(model.indices.size(), 36u);
    // The parent's own transform, in the program's terms: moved to (1, 2, -3) in the last row;
    // its quarter turn about y takes the program's x to its +z (the file's -z).
    const Mat4& local = model.nodes[0].local;
    EXPECT_FLOAT_EQ(local.m[12], 1.0f);
    EXPECT_FLOAT_EQ(local.m[13], 2.0f);
    EXPECT_FLOAT_EQ(local.m[14], -3.0f);
    const V x = placed({1, 0, 0}, local);
    EXPECT_NEAR(x.x, 1.0, 1e-6);
    EXPECT_NEAR(x.y, 2.0, 1e-6);
    EXPECT_NEAR(x.z, -2.0, 1e-6);
    // Only the mirror's world transform mirrors.
    const std::vector<Mat4> worlds = worldTransforms(model);
    ASSERT_EQ(worlds.size(), 4u);
    const bool mirroring[] = {false, false, true, false};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(mirrors(worlds[n]), mirroring[n]) << "node " << n;
}

TEST(GltfTree, WorldPositionsAreWhereTheFilePutsThemAndFacesFaceOut) {
    ScratchDir dir("torvex-tree");
    const ImportedModel model = imported(writeTree(dir.path()));
    ASSERT_EQ(model.nodes.size(), 4u);
    const std::vector<Mat4> worlds = worldTransforms(model);
    for (int n = 1; n < 4; ++n) {
        SCOPED_TRACE(n);
        const Column world = treeWorld(n);
        for (const ModelVertex& v : model.vertices) {
            const V got = placed(position(v), worlds[n]);
            const V wanted = whereTheFilePutsIt(world, position(v));
            EXPECT_NEAR(got.x, wanted.x, 1e-5);
            EXPECT_NEAR(got.y, wanted.y, 1e-5);
            EXPECT_NEAR(got.z, wanted.z, 1e-5);
        }
        // Drawn by the rule the model's header gives, every triangle faces out of its cube:
        // clockwise from outside, or anticlockwise where the node mirrors.
        const V centre = whereTheFilePutsIt(world, {0, 0, 0});
        const double turn = mirrors(worlds[n]) ? -1.0 : 1.0;
        for (std::size_t t = 0; t < model.indices.size(); t += 3) {
            const V a = placed(position(model.vertices[model.indices[t]]), worlds[n]);
            const V b = placed(position(model.vertices[model.indices[t + 1]]), worlds[n]);
            const V c = placed(position(model.vertices[model.indices[t + 2]]), worlds[n]);
            EXPECT_GT(turn * dot(cross(b - a, c - a), a - centre), 0.0)
                << "triangle " << t / 3 << " faces inward";
        }
    }
    // The box of every drawn vertex: the matrix root's cube, about the file's z = 5, is the
    // only one nearer than the program's z = -4.
    const ModelBounds bounds = modelBounds(model);
    EXPECT_NEAR(bounds.min[2], -5.5, 1e-5);
    // Drawn out, the three cubes are the world's: 72 vertices, 36 triangles, the same box.
    ImportedModel drawn = model;
    LoadFailure failure;
    ASSERT_TRUE(bakeNodes(drawn, failure)) << failure.text();
    EXPECT_EQ(drawn.vertices.size(), 72u);
    EXPECT_EQ(drawn.indices.size(), 108u);
    ASSERT_EQ(drawn.nodes.size(), 1u);
    const ModelBounds drawnBounds = modelBounds(drawn);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(drawnBounds.min[i], bounds.min[i]);
        EXPECT_FLOAT_EQ(drawnBounds.max[i], bounds.max[i]);
    }
}

TEST(GltfTree, AZUpTreeIsTurnedByANewRootAboveItsRoots) {
    ScratchDir dir("torvex-tree");
    ImportedModel model;
    LoadFailure failure;
    ImportOptions options;
    options.upGiven = true;
    options.up = UpAxis::plusZ;
    ASSERT_TRUE(importModel(writeTree(dir.path()).string().c_str(), options, model, failure))
        << failure.text();
    ASSERT_EQ(model.nodes.size(), 5u);
    const int parents[] = {-1, 0, 1, 1, 0};
    for (int n = 0; n < 5; ++n) EXPECT_EQ(model.nodes[n].parent, parents[n]) << "node " << n;
    // The matrix root's cube, centred on the file's z = 5, now stands 5 up.
    const V centre = placed({0, 0, 0}, worldTransforms(model)[4]);
    EXPECT_NEAR(centre.y, 5.0, 1e-6);

    // One node at the identity (z mirrored both sides, still the identity) is no tree: its
    // vertices are turned, as every format without a tree has them.
    GltfOptions single;
    single.nodeExtra = "\"matrix\":[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1]";
    GltfMesh post = gltfQuad();
    for (std::size_t i = 2; i < post.positions.size(); i += 3) post.positions[i] = 4;
    ASSERT_TRUE(
        importModel(writeGltf(dir.path(), post, single).string().c_str(), options, model, failure))
        << failure.text();
    ASSERT_EQ(model.nodes.size(), 1u);
    EXPECT_TRUE(isIdentity(model.nodes[0].local));
    for (const ModelVertex& v : model.vertices) EXPECT_FLOAT_EQ(v.y, 4.0f);
}

// A material of every kind of field glTF gives, read as the file says it.
struct MaterialCase {
    const char* name;
    std::function<void(GltfOptions&)> author;
    std::function<void(const ImportedModel&, const ModelMaterial&)> check;
};
using testing_support::PrintTo;

const MaterialCase materialCases[] = {
    {"EveryFactorTextureAndSampler",
     [](GltfOptions& o) {
         o.baseColor[0] = 0.5f;
         o.baseColor[3] = 0.25f;
         o.pbrExtra =
             "\"metallicFactor\":0.25,\"roughnessFactor\":0.75,"
             "\"metallicRoughnessTexture\":{\"index\":0,\"texCoord\":1}";
         o.baseColorTextureExtra = "\"texCoord\":1";
         o.texcoordName = "TEXCOORD_1";
         o.materialExtra =
             "\"alphaMode\":\"MASK\",\"alphaCutoff\":0.3,\"emissiveFactor\":[0.5,0.25,1],"
             "\"normalTexture\":{\"index\":0,\"scale\":0.5,\"texCoord\":1},"
             "\"occlusionTexture\":{\"index\":0,\"strength\":0.8,\"texCoord\":1},"
             "\"emissiveTexture\":{\"index\":0,\"texCoord\":1}";
         o.doubleSided = true;
         o.textureExtra = "\"sampler\":0";
         o.topLevelExtra =
             "\"samplers\":[{\"wrapS\":33071,\"wrapT\":33648,\"magFilter\":9728,"
             "\"minFilter\":9986}]";
     },
     [](const ImportedModel& model, const ModelMaterial& m) {
         EXPECT_FLOAT_EQ(m.baseColor[0], 0.5f);
         EXPECT_FLOAT_EQ(m.baseColor[3], 0.25f);
         EXPECT_FLOAT_EQ(m.metallic, 0.25f);
         EXPECT_FLOAT_EQ(m.roughness, 0.75f);
         EXPECT_FLOAT_EQ(m.normalScale, 0.5f);
         EXPECT_FLOAT_EQ(m.occlusionStrength, 0.8f);
         EXPECT_FLOAT_EQ(m.emissive[0], 0.5f);
         EXPECT_FLOAT_EQ(m.emissive[1], 0.25f);
         EXPECT_FLOAT_EQ(m.emissive[2], 1.0f);
         EXPECT_EQ(m.alphaMode, AlphaMode::mask);
         EXPECT_FLOAT_EQ(m.alphaCutoff, 0.3f);
         EXPECT_TRUE(m.doubleSided);
         // Five uses of one picture, decoded once.
         ASSERT_EQ(model.images.size(), 1u);
         for (const ModelTextureRef* t :
              {&m.baseColorTexture, &m.metallicRoughnessTexture, &m.normalTexture,
               &m.occlusionTexture, &m.emissiveTexture}) {
             EXPECT_EQ(t->image, 0);
             EXPECT_EQ(t->texCoord, 1);
             EXPECT_EQ(t->sampler.wrapS, ModelSampler::Wrap::clampToEdge);
             EXPECT_EQ(t->sampler.wrapT, ModelSampler::Wrap::mirroredRepeat);
             EXPECT_TRUE(t->sampler.nearestMagnify);
             EXPECT_EQ(t->sampler.minify, ModelSampler::Minify::nearestMipmapLinear);
         }
         // The vertices carry the set the textures read, the second: the quad's corner
         // (0, 0) is at its top left.
         bool found = false;
         ASSERT_EQ(model.extras.size(), model.vertices.size());
         EXPECT_TRUE(model.extraKinds.secondTexCoords);
         for (std::size_t i = 0; i < model.vertices.size(); ++i) {
             const ModelVertex& v = model.vertices[i];
             if (v.x < 0 && v.y > 0) {
                 found = true;
                 EXPECT_FLOAT_EQ(model.extras[i].tu1, 0.0f);
                 EXPECT_FLOAT_EQ(model.extras[i].tv1, 0.0f);
             }
         }
         EXPECT_TRUE(found);
     }},
    {"GltfDefaults", [](GltfOptions&) {},
     [](const ImportedModel&, const ModelMaterial& m) {
         // glTF's own defaults: fully metallic and rough, opaque, a repeating linear sampler.
         EXPECT_FLOAT_EQ(m.metallic, 1.0f);
         EXPECT_FLOAT_EQ(m.roughness, 1.0f);
         EXPECT_EQ(m.alphaMode, AlphaMode::opaque);
         EXPECT_FLOAT_EQ(m.alphaCutoff, 0.5f);
         EXPECT_EQ(m.baseColorTexture.image, 0);
         EXPECT_EQ(m.baseColorTexture.texCoord, 0);
         EXPECT_EQ(m.baseColorTexture.sampler.wrapS, ModelSampler::Wrap::repeat);
         EXPECT_EQ(m.baseColorTexture.sampler.wrapT, ModelSampler::Wrap::repeat);
         EXPECT_FALSE(m.baseColorTexture.sampler.nearestMagnify);
         EXPECT_EQ(m.baseColorTexture.sampler.minify, ModelSampler::Minify::linearMipmapLinear);
         EXPECT_EQ(m.normalTexture.image, -1);
         EXPECT_FALSE(m.doubleSided);
     }},
    {"Blend", [](GltfOptions& o) { o.materialExtra = "\"alphaMode\":\"BLEND\""; },
     [](const ImportedModel&, const ModelMaterial& m) {
         EXPECT_EQ(m.alphaMode, AlphaMode::blend);
     }},
    // The base colour texture reads set 1, which the quad lacks: no picture at all, the
    // factors kept.
    {"TexturesWithoutTheirCoordinates",
     [](GltfOptions& o) {
         o.baseColor[1] = 0.5f;
         o.baseColorTextureExtra = "\"texCoord\":1";
         o.materialExtra = "\"normalTexture\":{\"index\":0},\"emissiveFactor\":[1,0,0]";
     },
     [](const ImportedModel& model, const ModelMaterial& m) {
         EXPECT_EQ(m.baseColorTexture.image, -1);
         EXPECT_EQ(m.normalTexture.image, -1);
         EXPECT_FLOAT_EQ(m.baseColor[1], 0.5f);
         EXPECT_FLOAT_EQ(m.emissive[0], 1.0f);
         EXPECT_TRUE(model.images.empty());
     }},
};

class GltfMaterial : public testing::TestWithParam<MaterialCase> {};

TEST_P(GltfMaterial, IsReadAsTheFileSaysIt) {
    ScratchDir dir("torvex-material");
    GltfOptions options;
    GetParam().author(options);
    const ImportedModel model = imported(writeGltf(dir.path(), gltfQuad(), options));
    ASSERT_EQ(model.parts.size(), 1u);
    ASSERT_EQ(model.materials.size(), 1u);
    ASSERT_EQ(model.parts[0].material, 0);
    GetParam().check(model, model.materials[0]);
}

INSTANTIATE_TEST_SUITE_P(Cases, GltfMaterial, testing::ValuesIn(materialCases),
                         testing_support::caseName);

// One triangle, drawn with one material and its picture, one mesh under one node: what the
// checks take, before each case breaks one thing.
ImportedModel checkedTriangle() {
    ImportedModel model;
    model.vertices = {
        {0, 0, 0, 0, 0, 0, 0, -1}, {0, 1, 0, 0, 0, 0, 0, -1}, {1, 0, 0, 0, 0, 0, 0, -1}};
    model.indices = {0, 1, 2};
    ModelPart part;
    part.indexCount = 3;
    part.material = 0;
    model.parts = {part};
    ModelMaterial material;
    material.baseColorTexture.image = 0;
    model.materials = {material};
    ModelImage image;
    image.width = image.height = 1;
    image.pixels.assign(4, 255);
    model.images.push_back(std::move(image));
    giveSingleNode(model);
    return model;
}

struct BrokenCase {
    const char* name;
    std::function<void(ImportedModel&)> breakIt;
    const char* reason;  // part of the one line the refusal gives
};

const BrokenCase brokenCases[] = {
    {"PartNamesAMaterialPastTheEnd", [](ImportedModel& m) { m.parts[0].material = 1; },
     "part 0 names material 1; the model has 1"},
    {"PartNamesAMaterialBelowNone", [](ImportedModel& m) { m.parts[0].material = -2; },
     "part 0 names material -2"},
    {"MaterialNamesAPicturePastTheEnd",
     [](ImportedModel& m) { m.materials[0].baseColorTexture.image = 1; },
     "material 0 names picture 1; the model has 1"},
    {"NormalTextureNamesAPicturePastTheEnd",
     [](ImportedModel& m) { m.materials[0].normalTexture.image = 5; },
     "material 0 names picture 5"},
    {"EmissiveTextureNamesAPictureBelowNone",
     [](ImportedModel& m) { m.materials[0].emissiveTexture.image = -7; },
     "material 0 names picture -7"},
    {"NegativeCoordinateSet",
     [](ImportedModel& m) { m.materials[0].occlusionTexture.texCoord = -1; },
     "texture coordinate set -1"},
    {"FactorNotANumber",
     [](ImportedModel& m) { m.materials[0].roughness = std::numeric_limits<float>::quiet_NaN(); },
     "material 0 has a factor that is not a finite number"},
    {"MoreMaterialsThanAModelMayHave",
     [](ImportedModel& m) { m.materials.resize(importLimits::materials + 1); },
     "65537 materials; at most"},
    {"MeshStartsPastItsPart", [](ImportedModel& m) { m.meshes[0].firstPart = 1; },
     "its meshes do not divide its parts"},
    {"MeshRunsPastTheParts", [](ImportedModel& m) { m.meshes[0].partCount = 2; },
     "its meshes do not divide its parts"},
    {"PartInNoMesh",
     [](ImportedModel& m) {
         m.meshes[0].partCount = 0;
         m.meshes.push_back(ModelMesh{});
     },
     "its meshes do not divide its parts"},
    {"NodeNamesAMeshPastTheEnd", [](ImportedModel& m) { m.nodes[0].mesh = 1; },
     "node 0 names mesh 1; the model has 1"},
    {"NodeNamesAMeshBelowNone", [](ImportedModel& m) { m.nodes[0].mesh = -2; },
     "node 0 names mesh -2"},
    {"NodeIsItsOwnParent", [](ImportedModel& m) { m.nodes[0].parent = 0; },
     "node 0 names parent 0, which does not come before it"},
    {"ParentAfterItsChild",
     [](ImportedModel& m) {
         m.nodes.push_back(ModelNode{});
         m.nodes[0].parent = 1;
     },
     "node 0 names parent 1, which does not come before it"},
    {"ParentBelowNone", [](ImportedModel& m) { m.nodes[0].parent = -3; }, "node 0 names parent -3"},
    {"TransformNotFinite",
     [](ImportedModel& m) { m.nodes[0].local.m[13] = std::numeric_limits<float>::infinity(); },
     "node 0 has a transform that is not a finite number"},
    {"TransformsBeyondAFloatTogether",
     [](ImportedModel& m) {
         ModelNode child;
         child.parent = 0;
         child.mesh = 0;
         child.local.m[0] = 1e30f;
         m.nodes[0].local.m[0] = 1e30f;
         m.nodes[0].mesh = -1;
         m.nodes.push_back(child);
     },
     "its nodes' transforms together are beyond what a float holds"},
    {"VertexPlacedBeyondAFloat",
     [](ImportedModel& m) {
         m.vertices[2].x = 1e10f;
         m.nodes[0].local.m[0] = 1e30f;
     },
     "its nodes place a vertex beyond what a float holds"},
    {"NodeScalesItsMeshFlat",
     [](ImportedModel& m) { m.nodes[0].local.m[0] = m.nodes[0].local.m[5] = 0.0f; },
     "no triangle of non-zero area"},
    {"NoNodeDraws", [](ImportedModel& m) { m.nodes[0].mesh = -1; }, "no node draws a mesh"},
    {"NoNodes", [](ImportedModel& m) { m.nodes.clear(); }, "no node draws a mesh"},
};

class CheckModel : public testing::TestWithParam<BrokenCase> {};

TEST_P(CheckModel, RefusesATreeOrMaterialNamingWhatIsNotThere) {
    LoadFailure failure;
    ASSERT_TRUE(checkModel(checkedTriangle(), failure)) << failure.text();
    ImportedModel model = checkedTriangle();
    GetParam().breakIt(model);
    EXPECT_FALSE(checkModel(model, failure));
    EXPECT_NE(std::strstr(failure.text(), GetParam().reason), nullptr) << failure.text();
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckModel, testing::ValuesIn(brokenCases),
                         testing_support::caseName);

}  // namespace
