// What vertices and materials carry for physically based drawing, through the whole import:
// glTF's colours, tangents, second set, texture transforms and material extensions, OBJ's
// vertex colours and MTL fields, PLY's colours through Assimp; tangents made where a normal
// texture has none, and every vertex's extras kept with it through the finishing steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "import/ModelFinish.h"
#include "import/ModelImport.h"
#include "import/ModelTree.h"
#include "import/TangentFrame.h"
#include "platform/LoadFailure.h"
#include "tests/import/ModelFixtures.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace model_fixtures;
using testing_support::PrintTo;
namespace fs = std::filesystem;

// The empty second argument leaves the import's options at their defaults. Tests that build an
// ImportedModel by hand skip this and call the finishing steps directly.
bool importAt(const fs::path& path, ImportedModel& model, LoadFailure& failure) {
    return importModel(path.string().c_str(), {}, model, failure);
}

// The vertex at (x, y), of the quad in the z = 0 plane.
std::size_t vertexAt(const ImportedModel& model, float x, float y) {
    // Comparing floats exactly works because the corners are at whole numbers, 1 and -1, which
    // text and binary formats hold without loss. The first match wins, and a miss is recorded
    // without stopping the test, so the caller goes on with index 0.
    for (std::size_t i = 0; i < model.vertices.size(); ++i) {
        if (model.vertices[i].x == x && model.vertices[i].y == y) return i;
    }
    ADD_FAILURE() << "no vertex at " << x << ", " << y;
    return 0;
}

// The quad's corners in the file's order: (-1, 1), (1, 1), (1, -1), (-1, -1).
constexpr float quadX[4] = {-1, 1, 1, -1};
constexpr float quadY[4] = {1, 1, -1, -1};

// Copies the values' memory as it stands, so T must be trivially copyable and the bytes come out
// in the machine's own order. glTF buffers are little-endian, which matches on a little-endian
// machine.
template <typename T>
std::vector<unsigned char> bytesOf(const std::vector<T>& values) {
    std::vector<unsigned char> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// The count is fixed at 4, one element for each corner of the quad, so bytes must hold exactly
// four elements of the given type: 48 bytes for a VEC3 of floats, 16 for a VEC4 of bytes. A case
// that wants another count sets it afterwards, as shortColours does.
GltfAttribute attribute(const char* name, int componentType, const char* type,
                        std::vector<unsigned char> bytes, bool normalized = false) {
    GltfAttribute made;
    made.name = name;
    made.componentType = componentType;
    made.type = type;
    made.count = 4;
    made.normalized = normalized;
    made.bytes = std::move(bytes);
    return made;
}

// These are the numbers glTF writes for an accessor's componentType, taken from OpenGL's
// constants.
constexpr int floatType = 5126, unsignedByte = 5121, unsignedShort = 5123, signedByte = 5120;

// One row of the table: author changes the options before the file is written, and check looks at
// the model once the import has succeeded.
struct GltfCase {
    const char* name;
    std::function<void(GltfOptions&)> author;
    std::function<void(const ImportedModel&)> check;
};

// The vertex is found by its position rather than by the corner's number, so the check holds
// whatever order the import leaves the vertices in. Channels are 16 bits wide with 65535 as one,
// and expected may list no more than the four of them.
void expectColour(const ImportedModel& model, std::size_t corner,
                  std::initializer_list<int> expected) {
    const ModelVertexExtra& extra = model.extras[vertexAt(model, quadX[corner], quadY[corner])];
    int c = 0;
    for (const int value : expected) EXPECT_EQ(extra.colour[c++], value) << "channel " << c;
}

// Each row starts from the same plain quad and adds only what it is about, so whatever a check
// finds beyond the plain quad comes from that row's author.
const GltfCase gltfCases[] = {
    {"ColourOfThreeFloatsHasAlphaOne",
     [](GltfOptions& o) {
         o.attributes = {
             attribute("COLOR_0", floatType, "VEC3",
                       floatBytes({0.5f, 0.25f, 1, 0, 0, 0, 2.0f, -1.0f, 0.75f, 1, 1, 1}))};
     },
     [](const ImportedModel& model) {
         EXPECT_TRUE(model.extraKinds.colours);
         // 0.5 * 65535 is 32767.5 and 0.25 * 65535 is 16383.75, so these values need rounding to
         // the nearest, where cutting off would give 32767 and 16383. The fourth value is the
         // alpha that a VEC3 does not have.
         expectColour(model, 0, {32768, 16384, 65535, 65535});
         expectColour(model, 1, {0, 0, 0, 65535});
         // Beyond [0, 1] held to it.
         expectColour(model, 2, {65535, 0, 49151, 65535});
     }},
    {"ColourOfNormalisedBytes",
     [](GltfOptions& o) {
         o.attributes = {attribute("COLOR_0", unsignedByte, "VEC4",
                                   {255, 0, 128, 64, 1, 2, 3, 4, 0, 0, 0, 0, 9, 9, 9, 255}, true)};
     },
     [](const ImportedModel& model) {
         // A byte widens to 16 bits by a factor of 257, because 255 * 257 = 65535: both ends of
         // the range stay exact, and 128 becomes 32896.
         expectColour(model, 0, {65535, 0, 128 * 257, 64 * 257});
         expectColour(model, 1, {257, 514, 771, 1028});
         expectColour(model, 3, {9 * 257, 9 * 257, 9 * 257, 65535});
     }},
    {"ColourOfNormalisedShorts",
     [](GltfOptions& o) {
         o.attributes = {attribute(
             "COLOR_0", unsignedShort, "VEC4",
             bytesOf<std::uint16_t>({65535, 1000, 0, 30000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
             true)};
     },
     [](const ImportedModel& model) {
         // Shorts already have the width of the stored channels, so they must arrive unchanged;
         // small values such as 9 to 12 would show any loss on the way through a float or a byte.
         expectColour(model, 0, {65535, 1000, 0, 30000});
         expectColour(model, 3, {9, 10, 11, 12});
     }},
    // The file's right-handed tangent mirrored in z like the normal, and w turned with it.
    {"TangentMirroredLikeTheNormal",
     [](GltfOptions& o) {
         // The first two corners have a tangent with a z part and w of 1, the last two a tangent
         // along x with w of -1, so the turning of z and the turning of w can be told apart.
         o.attributes = {
             attribute("TANGENT", floatType, "VEC4",
                       floatBytes({0, 0.6f, 0.8f, 1, 0, 0.6f, 0.8f, 1, 1, 0, 0, -1, 1, 0, 0, -1}))};
     },
     [](const ImportedModel& model) {
         EXPECT_TRUE(model.extraKinds.tangents);
         const ModelVertexExtra& a = model.extras[vertexAt(model, -1, 1)];
         EXPECT_FLOAT_EQ(a.tangent[0], 0.0f);
         EXPECT_FLOAT_EQ(a.tangent[1], 0.6f);
         EXPECT_FLOAT_EQ(a.tangent[2], -0.8f);
         // glTF's bitangent is cross(normal, tangent) * w. Mirroring both vectors in z reverses
         // the side their cross product points to, so w has to change sign for the bitangent to
         // stay with the picture.
         EXPECT_EQ(a.tangent[3], -1.0f);
         const ModelVertexExtra& c = model.extras[vertexAt(model, 1, -1)];
         // With no z part the tangent itself is unchanged by the mirroring, yet w still turns,
         // here from -1 to 1.
         EXPECT_FLOAT_EQ(c.tangent[0], 1.0f);
         EXPECT_EQ(c.tangent[3], 1.0f);
     }},
    // Both sets carried, each where it belongs, and the texture reads the second.
    {"SecondSetBesideTheFirst",
     [](GltfOptions& o) {
         // The values differ from the first set at the corners checked, (0.5, 0.25) against (0, 0)
         // and u of 2 against 1, so swapped or overwritten sets cannot pass.
         o.attributes = {attribute("TEXCOORD_1", floatType, "VEC2",
                                   floatBytes({0.5f, 0.25f, 2, 0, 2, 2, 0, 2}))};
         o.baseColorTextureExtra = "\"texCoord\":1";
     },
     [](const ImportedModel& model) {
         EXPECT_TRUE(model.extraKinds.secondTexCoords);
         const std::size_t first = vertexAt(model, -1, 1);
         EXPECT_EQ(model.vertices[first].tu, 0.0f);
         EXPECT_EQ(model.vertices[first].tv, 0.0f);
         EXPECT_EQ(model.extras[first].tu1, 0.5f);
         EXPECT_EQ(model.extras[first].tv1, 0.25f);
         const std::size_t third = vertexAt(model, 1, -1);
         EXPECT_EQ(model.vertices[third].tu, 1.0f);
         EXPECT_EQ(model.extras[third].tu1, 2.0f);
         EXPECT_EQ(model.materials[0].baseColorTexture.texCoord, 1);
         EXPECT_EQ(model.materials[0].baseColorTexture.image, 0);
     }},
    // A set the vertices cannot carry reads the first, so that the picture is still drawn.
    {"SetBeyondTheSecondReadsTheFirst",
     [](GltfOptions& o) { o.baseColorTextureExtra = "\"texCoord\":2"; },
     [](const ImportedModel& model) {
         EXPECT_EQ(model.materials[0].baseColorTexture.texCoord, 0);
         EXPECT_EQ(model.materials[0].baseColorTexture.image, 0);
         // The file gives no colours, tangents or second set, and there is no normal texture to
         // make tangents for, so the vertices carry no extras.
         EXPECT_TRUE(model.extras.empty());
     }},
    // T R S: offset (0.5, 0.25), a quarter turn, scale (2, 3); its texCoord in place of the
    // reference's; required, and read.
    {"TextureTransformAsOneMatrix",
     [](GltfOptions& o) {
         // The second set has to be in the file for the transform's texCoord of 1 to stand; a set
         // the vertices do not carry would fall back to the first.
         o.attributes = {
             attribute("TEXCOORD_1", floatType, "VEC2", floatBytes({0, 0, 1, 0, 1, 1, 0, 1}))};
         o.baseColorTextureExtra =
             "\"extensions\":{\"KHR_texture_transform\":{\"offset\":[0.5,0.25],"
             "\"rotation\":1.5707963267948966,\"scale\":[2,3],\"texCoord\":1}}";
         o.topLevelExtra =
             "\"extensionsUsed\":[\"KHR_texture_transform\"],"
             "\"extensionsRequired\":[\"KHR_texture_transform\"]";
     },
     [](const ImportedModel& model) {
         const ModelTextureRef& ref = model.materials[0].baseColorTexture;
         EXPECT_EQ(ref.texCoord, 1);
         // Two rows of three, for u and then v: (sx cos, sy sin, ox) and (-sx sin, sy cos, oy).
         // With cos 0, sin 1, scale (2, 3) and offset (0.5, 0.25), u' = 3v + 0.5 and v' = -2u +
         // 0.25, so (1, 1) goes to (3.5, -1.75). Scaling after the turn would swap the 2 and the
         // 3.
         const float expected[6] = {0, 3, 0.5f, -2, 0, 0.25f};
         // A quarter turn written in decimal has a cosine that is tiny but not exactly 0, hence
         // the tolerance.
         for (int i = 0; i < 6; ++i) EXPECT_NEAR(ref.transform[i], expected[i], 1e-6) << i;
         // A reference without the extension keeps the identity.
         const float identity[6] = {1, 0, 0, 0, 1, 0};
         for (int i = 0; i < 6; ++i)
             EXPECT_EQ(model.materials[0].normalTexture.transform[i], identity[i]);
     }},
    {"EmissiveStrengthFoldedIn",
     [](GltfOptions& o) {
         o.materialExtra =
             "\"emissiveFactor\":[1,0.5,0],"
             "\"extensions\":{\"KHR_materials_emissive_strength\":{\"emissiveStrength\":4}}";
         // Listed as required, the extension must be one the import accepts, or the file would be
         // refused before the factor is ever looked at.
         o.topLevelExtra = "\"extensionsRequired\":[\"KHR_materials_emissive_strength\"]";
     },
     [](const ImportedModel& model) {
         // The strength multiplies each channel, 1 * 4, 0.5 * 4 and 0 * 4, so a stored emissive
         // colour may be greater than one and must not be clamped to it.
         EXPECT_FLOAT_EQ(model.materials[0].emissive[0], 4.0f);
         EXPECT_FLOAT_EQ(model.materials[0].emissive[1], 2.0f);
         EXPECT_FLOAT_EQ(model.materials[0].emissive[2], 0.0f);
         EXPECT_FALSE(model.materials[0].unlit);
     }},
    {"UnlitAcceptedAsRequired",
     [](GltfOptions& o) {
         // The extension has no fields; its empty object being there is the whole signal.
         o.materialExtra = "\"extensions\":{\"KHR_materials_unlit\":{}}";
         o.topLevelExtra =
             "\"extensionsUsed\":[\"KHR_materials_unlit\"],"
             "\"extensionsRequired\":[\"KHR_materials_unlit\"]";
     },
     [](const ImportedModel& model) { EXPECT_TRUE(model.materials[0].unlit); }},
    // A normal texture and no TANGENT: tangents made, and as the file would have given them
    // for this quad (+u along +x, w +1 in the file's frame, so -1 in the program's).
    {"TangentsMadeForANormalTexture",
     [](GltfOptions& o) { o.materialExtra = "\"normalTexture\":{\"index\":0}"; },
     [](const ImportedModel& model) {
         EXPECT_TRUE(model.extraKinds.tangents);
         // This has to stop the test on failure: with no extras the loop below would run zero
         // times and check nothing.
         ASSERT_EQ(model.extras.size(), model.vertices.size());
         for (const ModelVertexExtra& extra : model.extras) {
             EXPECT_NEAR(extra.tangent[0], 1.0f, 1e-6);
             EXPECT_NEAR(extra.tangent[1], 0.0f, 1e-6);
             EXPECT_NEAR(extra.tangent[2], 0.0f, 1e-6);
             EXPECT_EQ(extra.tangent[3], -1.0f);
         }
     }},
};

class GltfExtras : public testing::TestWithParam<GltfCase> {};

// Writes the quad with the case's options, imports it and hands the model to the case. The
// assertions before the check are its preconditions: checks read materials[0] and index extras
// with a vertex's index, which needs either no extras or exactly one for each vertex.
TEST_P(GltfExtras, AreReadAsTheFileMeansThem) {
    ScratchDir dir("torvex-extras");
    GltfOptions options;
    GetParam().author(options);
    ImportedModel model;
    LoadFailure failure;
    ASSERT_TRUE(importAt(writeGltf(dir.path(), gltfQuad(), options), model, failure))
        << failure.text();
    ASSERT_EQ(model.materials.size(), 1u);
    ASSERT_TRUE(model.extras.empty() || model.extras.size() == model.vertices.size());
    GetParam().check(model);
}

INSTANTIATE_TEST_SUITE_P(Cases, GltfExtras, testing::ValuesIn(gltfCases),
                         testing_support::caseName);

// The attribute is the one thing wrong with an otherwise importable quad, and reason is a piece of
// the failure text rather than the whole of it.
struct RefusedCase {
    const char* name;
    GltfAttribute attribute;
    const char* reason;
};

// Nine floats and a count of 3 agree with each other, so the attribute is sound on its own and the
// only disagreement is with the quad's four positions.
GltfAttribute shortColours() {
    GltfAttribute colours =
        attribute("COLOR_0", floatType, "VEC3", floatBytes({1, 1, 1, 1, 1, 1, 1, 1, 1}));
    colours.count = 3;
    return colours;
}

// In the rows about types the byte lengths fit four elements, such as 12 floats for four VEC3, so
// the refusal comes from the type or component type and not from data that runs short.
const RefusedCase refusedCases[] = {
    {"ColourCountDisagrees", shortColours(), "a primitive's attributes differ in their counts"},
    {"TangentOfThree", attribute("TANGENT", floatType, "VEC3", floatBytes(std::vector<float>(12))),
     "TANGENT (accessor 3) has a type or component type it cannot have"},
    {"TangentOfBytes", attribute("TANGENT", unsignedByte, "VEC4", std::vector<unsigned char>(16)),
     "TANGENT that is not four floats, normalized bytes or normalized shorts a vertex"},
    {"ColourOfSignedBytes",
     attribute("COLOR_0", signedByte, "VEC4", std::vector<unsigned char>(16)),
     "COLOR_0 of component type 5120"},
};

class GltfExtrasRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(GltfExtrasRefused, WithTheirReason) {
    ScratchDir dir("torvex-extras-refused");
    GltfOptions options;
    options.attributes = {GetParam().attribute};
    ImportedModel model;
    LoadFailure failure;
    EXPECT_FALSE(importAt(writeGltf(dir.path(), gltfQuad(), options), model, failure));
    EXPECT_NE(std::string(failure.text()).find(GetParam().reason), std::string::npos)
        << failure.text();
    // A refused import must leave no vertices behind, so a caller cannot mistake a half-read model
    // for a usable one.
    EXPECT_TRUE(model.vertices.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, GltfExtrasRefused, testing::ValuesIn(refusedCases),
                         testing_support::caseName);

TEST(GltfExtensions, OneNotReadIsStillRefusedWhenRequired) {
    ScratchDir dir("torvex-extras-required");
    GltfOptions options;
    // The readable extension comes first, so the import has to pass over it and name the second;
    // stopping at the first entry would give another text.
    options.topLevelExtra = "\"extensionsRequired\":[\"KHR_materials_unlit\",\"EXT_unknown\"]";
    ImportedModel model;
    LoadFailure failure;
    EXPECT_FALSE(importAt(writeGltf(dir.path(), gltfQuad(), options), model, failure));
    EXPECT_STREQ(failure.text(),
                 "needs the glTF extension EXT_unknown, which this program does "
                 "not read");
}

// The quad of gltfQuad already in the program's frame (z mirrored, fronts clockwise), facing
// the viewer (normal -z), u along +x and v down the picture, its material normal-mapped.
ImportedModel normalMappedQuad() {
    // Each row is position, then u and v, then normal. There are no extras and no node yet: tests
    // add the extras they need and call giveSingleNode where the step under test works on nodes.
    ImportedModel model;
    model.vertices = {{-1, 1, 0, 0, 0, 0, 0, -1},
                      {1, 1, 0, 1, 0, 0, 0, -1},
                      {1, -1, 0, 1, 1, 0, 0, -1},
                      {-1, -1, 0, 0, 1, 0, 0, -1}};
    model.indices = {0, 1, 2, 0, 2, 3};
    ModelPart part;
    part.indexCount = 6;
    part.material = 0;
    model.parts = {part};
    ModelMaterial material;
    material.normalTexture.image = 0;
    model.materials = {material};
    // The material's normal texture points to image 0, so one image has to exist. It is given no
    // pixels here, since tangents depend on the coordinates alone.
    model.images.resize(1);
    return model;
}

// The quad is flat and its coordinates run evenly, so a single tangent and w are expected at all
// four vertices.
struct TangentCase {
    const char* name;
    std::function<void(ImportedModel&)> change;
    float tangent[3];
    float w;
};

// The expected w makes cross(normal, tangent) * w point to where v decreases. With normal (0, 0,
// -1) and tangent (1, 0, 0) the cross product is (0, -1, 0), and w of -1 turns it to (0, 1, 0), up
// the picture, while v runs down.
const TangentCase tangentCases[] = {
    {"AlongU", [](ImportedModel&) {}, {1, 0, 0}, -1},
    // u running the other way: the tangent turns and so does the bitangent's side.
    {"MirroredU",
     [](ImportedModel& m) {
         for (ModelVertex& v : m.vertices) v.tu = 1 - v.tu;
     },
     {-1, 0, 0},
     1},
    // v running up the picture instead: the tangent stays, the side turns.
    {"MirroredV",
     [](ImportedModel& m) {
         for (ModelVertex& v : m.vertices) v.tv = 1 - v.tv;
     },
     {1, 0, 0},
     1},
    // The material reads the second set, which runs along y.
    {"FromTheSecondSet",
     [](ImportedModel& m) {
         // The material's choice of set, the flag and the extras' coordinates belong together: the
         // model is only consistent once all three say that there is a second set.
         m.materials[0].normalTexture.texCoord = 1;
         m.extraKinds.secondTexCoords = true;
         for (const ModelVertex& v : m.vertices) {
             ModelVertexExtra extra = plainVertexExtra;
             // u1 is 0 at y = 1 and 1 at y = -1, so it grows towards -y and the expected tangent
             // is (0, -1, 0). The first set would give (1, 0, 0), which shows if the wrong one is
             // read.
             extra.tu1 = (1 - v.y) / 2;
             extra.tv1 = v.x;
             m.extras.push_back(extra);
         }
     },
     {0, -1, 0},
     1},
};

// The parameterised cases are registered under Cases/MadeTangents, so the plain TEST of the same
// suite name further down stays a separate suite with no clash of fixtures.
class MadeTangents : public testing::TestWithParam<TangentCase> {};

// Most cases start without extras, so makeTangents has to create one for each vertex as well as
// fill it in. needsTangents is asked before and after: true shows the case really exercises the
// step, false that the result counts as complete.
TEST_P(MadeTangents, FollowTheTextureCoordinates) {
    ImportedModel model = normalMappedQuad();
    GetParam().change(model);
    ASSERT_TRUE(needsTangents(model));
    LoadFailure failure;
    ASSERT_TRUE(makeTangents(model, failure)) << failure.text();
    ASSERT_EQ(model.extras.size(), 4u);
    EXPECT_TRUE(model.extraKinds.tangents);
    EXPECT_FALSE(needsTangents(model));
    for (const ModelVertexExtra& extra : model.extras) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(extra.tangent[c], GetParam().tangent[c], 1e-6);
        EXPECT_EQ(extra.tangent[3], GetParam().w);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MadeTangents, testing::ValuesIn(tangentCases),
                         testing_support::caseName);

// Coordinates that give no direction (one point, or a line) still give a unit tangent square
// to the normal, never a NaN; a tangent the file gave is kept.
TEST(MadeTangents, AreUnitAndSquareToTheNormalWhereTheCoordinatesGiveNoDirection) {
    ImportedModel model = normalMappedQuad();
    // With every vertex at one point of the picture the triangles have no area in texture space,
    // and solving for the direction of u would divide by zero.
    for (ModelVertex& v : model.vertices) v.tu = v.tv = 0.5f;
    // (0.6, 0, -0.8) is still of unit length, but a fixed tangent of (1, 0, 0) would have a dot
    // product of 0.6 with it, so the fallback has to be made from each vertex's normal.
    model.vertices[1].nx = 0.6f, model.vertices[1].nz = -0.8f;
    model.extras.assign(4, plainVertexExtra);
    // Only the last vertex is given a tangent of its own, (0, 1, 0) with w of 1. The flag set
    // below covers the whole model, yet the other three still have to be filled in.
    model.extras[3].tangent[0] = 0, model.extras[3].tangent[1] = 1, model.extras[3].tangent[3] = 1;
    model.extraKinds.tangents = true;
    LoadFailure failure;
    ASSERT_TRUE(makeTangents(model, failure)) << failure.text();
    for (std::size_t i = 0; i < 3; ++i) {
        const ModelVertex& v = model.vertices[i];
        const float* t = model.extras[i].tangent;
        EXPECT_NEAR(t[0] * t[0] + t[1] * t[1] + t[2] * t[2], 1.0f, 1e-6) << i;
        EXPECT_NEAR(t[0] * v.nx + t[1] * v.ny + t[2] * v.nz, 0.0f, 1e-6) << i;
        // No direction of v is there to decide the side, so either sign is right; 0 is not, as it
        // would wipe out the bitangent.
        EXPECT_TRUE(t[3] == 1.0f || t[3] == -1.0f) << i;
    }
    EXPECT_EQ(model.extras[3].tangent[1], 1.0f);
    EXPECT_EQ(model.extras[3].tangent[3], 1.0f);
}

// A box of OBJ with a colour for each corner and no normals: made with a crease, its 8
// positions become 24 vertices, each keeping its position's colour.
TEST(ExtrasInStep, SplitAtCreasesEachVertexKeepsItsColour) {
    ScratchDir dir("torvex-extras-split");
    std::string text;
    // The bits of i are the corner's x, y and z, used as 0 or 1 for the colour and as -1 or 1 for
    // the position. For i = 5 the line reads "v 1 -1 1 1 0 1", and since OBJ counts from 1 it is
    // vertex 6.
    for (int i = 0; i < 8; ++i) {
        const int x = i & 1, y = (i >> 1) & 1, z = (i >> 2) & 1;
        text += "v " + std::to_string(2 * x - 1) + " " + std::to_string(2 * y - 1) + " " +
                std::to_string(2 * z - 1) + " " + std::to_string(x) + " " + std::to_string(y) +
                " " + std::to_string(z) + "\n";
    }
    // Corners numbered 1 + x + 2y + 4z, each face anticlockwise from outside.
    text += "f 1 3 4 2\nf 5 6 8 7\nf 1 2 6 5\nf 3 7 8 4\nf 1 5 7 3\nf 2 4 8 6\n";
    writeText(dir.path() / "box.obj", text);
    ImportedModel model;
    LoadFailure failure;
    ASSERT_TRUE(importAt(dir.path() / "box.obj", model, failure)) << failure.text();
    // Each corner of the box belongs to three faces at right angles, so it is split into three
    // vertices with a normal each: 8 * 3 = 24.
    ASSERT_EQ(model.vertices.size(), 24u);
    ASSERT_EQ(model.extras.size(), 24u);
    EXPECT_TRUE(model.extraKinds.colours);
    for (std::size_t i = 0; i < model.vertices.size(); ++i) {
        // The colour can be worked out from the position alone, so the check needs no knowledge of
        // the order in which the split wrote the vertices.
        const ModelVertex& v = model.vertices[i];
        // The program's z is the file's -z.
        const int expected[3] = {v.x > 0 ? 65535 : 0, v.y > 0 ? 65535 : 0, v.z < 0 ? 65535 : 0};
        for (int c = 0; c < 3; ++c) EXPECT_EQ(model.extras[i].colour[c], expected[c]) << i;
        // The file gives three colour values for a vertex, so alpha has to be filled in as one.
        EXPECT_EQ(model.extras[i].colour[3], 65535);
    }
}

// Turned upright, a tangent turns as the vertex does: a vertex placed at its own tangent is
// still there after the turn.
TEST(ExtrasInStep, TangentsTurnUprightWithTheirVertices) {
    for (const UpAxis up : {UpAxis::plusZ, UpAxis::minusZ, UpAxis::plusX, UpAxis::minusY}) {
        ImportedModel model = normalMappedQuad();
        model.extras.assign(4, plainVertexExtra);
        model.extraKinds.tangents = true;
        for (std::size_t i = 0; i < 4; ++i) {
            // The two unit vectors, (0.6, 0.8, 0) and (0.6, 0, -0.8), reach all three axes between
            // them with unequal parts, so a swapped axis or a wrong sign shows.
            const float t[3] = {0.6f, i < 2 ? 0.8f : 0.0f, i < 2 ? 0.0f : -0.8f};
            ModelVertex& v = model.vertices[i];
            v.x = t[0], v.y = t[1], v.z = t[2];
            // Copies the three direction floats only; w comes after them and is set on its own.
            std::memcpy(model.extras[i].tangent, t, sizeof t);
            model.extras[i].tangent[3] = -1;
        }
        turnUpright(model, up);
        for (std::size_t i = 0; i < 4; ++i) {
            const ModelVertex& v = model.vertices[i];
            const float* t = model.extras[i].tangent;
            // Exact equality is fair here: turning one axis onto another only swaps and negates
            // components, and the position and the tangent start from the same floats.
            EXPECT_EQ(t[0], v.x) << i;
            EXPECT_EQ(t[1], v.y) << i;
            EXPECT_EQ(t[2], v.z) << i;
            // A turn does not mirror anything, so the side stays as it was.
            EXPECT_EQ(t[3], -1.0f);
        }
    }
}

// Drawn out by two nodes, one of them mirroring, each copy of a vertex keeps its extras, its
// tangent placed as the vertex is and its side turned where the node mirrors.
TEST(ExtrasInStep, NodesDrawnOutCarryTheirVerticesExtras) {
    ImportedModel model = normalMappedQuad();
    model.extras.assign(4, plainVertexExtra);
    model.extraKinds.tangents = model.extraKinds.colours = true;
    for (std::size_t i = 0; i < 4; ++i) {
        model.extras[i].tangent[3] = -1;
        // The red channel is used as a tag holding the vertex's own number, which lets the check
        // below tell which vertex each copy came from.
        model.extras[i].colour[0] = static_cast<std::uint16_t>(i);
    }
    giveSingleNode(model);
    ModelNode mirrored;
    mirrored.mesh = 0;
    // Negating the first entry of the matrix mirrors the node in x, which turns the tangent (1, 0,
    // 0) round and reverses the side as well.
    mirrored.local.m[0] = -1;
    model.nodes.push_back(mirrored);
    LoadFailure failure;
    ASSERT_TRUE(bakeNodes(model, failure)) << failure.text();
    // Two nodes draw the same four vertices, so baking gives each node its own copy: 0 to 3 for
    // the plain one and 4 to 7 for the mirrored one.
    ASSERT_EQ(model.vertices.size(), 8u);
    ASSERT_EQ(model.extras.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const bool copy = i >= 4;
        EXPECT_EQ(model.extras[i].colour[0], i % 4) << i;
        EXPECT_EQ(model.extras[i].tangent[0], copy ? -1.0f : 1.0f) << i;
        EXPECT_EQ(model.extras[i].tangent[3], copy ? 1.0f : -1.0f) << i;
    }
}

TEST(ExtrasInStep, ChecksRefuseExtrasOutOfStepOrNotFinite) {
    ImportedModel model = normalMappedQuad();
    giveSingleNode(model);
    model.extras.assign(3, plainVertexExtra);
    model.extraKinds.colours = true;
    LoadFailure failure;
    EXPECT_FALSE(checkModel(model, failure));
    EXPECT_STREQ(failure.text(), "4 vertices and 3 vertex extras");
    // The count is put right first, so that the next refusal can only come from the number that is
    // not finite.
    model.extras.assign(4, plainVertexExtra);
    model.extras[2].tu1 = std::nanf("");
    model.extraKinds.secondTexCoords = true;
    EXPECT_FALSE(checkModel(model, failure));
    EXPECT_STREQ(failure.text(),
                 "a vertex tangent or texture coordinate that is not a finite number");
    // The kinds still claim colours and a second set while there are no extras at all, which must
    // be refused too; only the refusal is checked here, not its text.
    model.extras.clear();
    EXPECT_FALSE(checkModel(model, failure));
}

// An MTL's fields onto the one material its faces use.
struct MtlCase {
    const char* name;
    std::string mtl;  // after "newmtl m"
    // The whole model is passed beside the material because some fields show only there, such as
    // packed pictures and the kinds of extras.
    std::function<void(const ImportedModel&, const ModelMaterial&)> check;
};

const MtlCase mtlCases[] = {
    {"DiffuseAndDissolve", "Kd 0.5 0.25 1\nd 0.5\nNs 98\n",
     [](const ImportedModel&, const ModelMaterial& m) {
         EXPECT_FLOAT_EQ(m.baseColor[0], 0.5f);
         EXPECT_FLOAT_EQ(m.baseColor[1], 0.25f);
         EXPECT_FLOAT_EQ(m.baseColor[2], 1.0f);
         EXPECT_FLOAT_EQ(m.baseColor[3], 0.5f);
         EXPECT_EQ(m.alphaMode, AlphaMode::blend);
         // Ns as a roughness: sqrt(2 / (Ns + 2)).
         EXPECT_FLOAT_EQ(m.roughness, std::sqrt(0.02f));
         EXPECT_FLOAT_EQ(m.metallic, 0.0f);
     }},
    {"TransparencyIsOneLessDissolve", "Tr 0.25\n",
     [](const ImportedModel&, const ModelMaterial& m) {
         // Tr runs the opposite way to d, so 0.25 becomes an alpha of 1 - 0.25 = 0.75, and
         // anything below one makes the material blend.
         EXPECT_FLOAT_EQ(m.baseColor[3], 0.75f);
         EXPECT_EQ(m.alphaMode, AlphaMode::blend);
     }},
    {"OpaqueWithoutEither", "Kd 1 1 1\n",
     [](const ImportedModel&, const ModelMaterial& m) {
         EXPECT_FLOAT_EQ(m.baseColor[3], 1.0f);
         EXPECT_EQ(m.alphaMode, AlphaMode::opaque);
     }},
    {"PbrFieldsGiven", "Pr 0\nPm 0.7\nNs 10\n",
     [](const ImportedModel&, const ModelMaterial& m) {
         // A roughness of 0 given is kept, not taken from Ns.
         EXPECT_FLOAT_EQ(m.roughness, 0.0f);
         EXPECT_FLOAT_EQ(m.metallic, 0.7f);
     }},
    {"EmissionAndItsMap", "Ke 1 0.5 0\nmap_Ke t.png\n",
     [](const ImportedModel&, const ModelMaterial& m) {
         EXPECT_FLOAT_EQ(m.emissive[0], 1.0f);
         EXPECT_FLOAT_EQ(m.emissive[1], 0.5f);
         // The case's picture is the only one loaded, so it must be image 0.
         EXPECT_EQ(m.emissiveTexture.image, 0);
     }},
    {"BumpMapWithItsMultiplier", "map_Bump -bm 0.5 t.png\n",
     [](const ImportedModel& model, const ModelMaterial& m) {
         EXPECT_EQ(m.normalTexture.image, 0);
         EXPECT_FLOAT_EQ(m.normalScale, 0.5f);
         // Normal-mapped: tangents made for it.
         EXPECT_TRUE(model.extraKinds.tangents);
     }},
    {"NormMap", "norm t.png\n",
     [](const ImportedModel&, const ModelMaterial& m) {
         EXPECT_EQ(m.normalTexture.image, 0);
         EXPECT_FLOAT_EQ(m.normalScale, 1.0f);
     }},
    // Roughness in green and metallic in blue of one picture, the factors left whole.
    {"RoughnessAndMetallicMapsPacked", "map_Pr t.png\nmap_Pm t.png\n",
     [](const ImportedModel& model, const ModelMaterial& m) {
         // Stops the case before the index is used, since a material without the texture has no
         // valid image to look up.
         ASSERT_GE(m.metallicRoughnessTexture.image, 0);
         const ModelImage& packed = model.images[std::size_t(m.metallicRoughnessTexture.image)];
         // Two by two pixels of four bytes: the top row starts at byte 0 and the bottom row at
         // byte 8, so bytes 1 and 2 are green and blue of the top left pixel, 9 and 10 those of
         // the bottom left.
         ASSERT_EQ(packed.pixels.size(), 16u);
         // The top row red (255, 0, 0), the bottom blue (0, 0, 255): their red channels.
         EXPECT_EQ(packed.pixels[1], 255);
         EXPECT_EQ(packed.pixels[2], 255);
         EXPECT_EQ(packed.pixels[9], 0);
         EXPECT_EQ(packed.pixels[10], 0);
         // The factors multiply what the texture gives, so they have to be one for the maps to
         // count in full.
         EXPECT_FLOAT_EQ(m.roughness, 1.0f);
         EXPECT_FLOAT_EQ(m.metallic, 1.0f);
     }},
    // The alpha picture's grey into the base colour picture's alpha.
    {"AlphaMapIntoTheBaseColourPicture", "map_Kd t.png\nmap_d t.png\n",
     [](const ImportedModel& model, const ModelMaterial& m) {
         ASSERT_GE(m.baseColorTexture.image, 0);
         const ModelImage& picture = model.images[std::size_t(m.baseColorTexture.image)];
         ASSERT_EQ(picture.pixels.size(), 16u);
         EXPECT_EQ(picture.pixels[0], 255);
         EXPECT_EQ(picture.pixels[3], 255);
         // Byte 11 is the alpha of the bottom left pixel, blue in the source, whose red of 0 makes
         // it fully transparent; byte 3 above is the same for the red top row, fully opaque.
         EXPECT_EQ(picture.pixels[11], 0);
         // No d or Tr is given, so the blending follows from the alpha map alone.
         EXPECT_EQ(m.alphaMode, AlphaMode::blend);
     }},
};

class MtlFields : public testing::TestWithParam<MtlCase> {};

// The picture is written for every case, named by its MTL or not. The face lists the corners as 1,
// 4, 3, 2, which runs anticlockwise seen from the side its normal (0, 0, 1) points to, as OBJ
// expects of a front.
TEST_P(MtlFields, AreReadOntoTheMaterial) {
    ScratchDir dir("torvex-mtl");
    writeBytes(dir.path() / "t.png", redOverBluePng());
    writeText(dir.path() / "m.mtl", "newmtl m\n" + GetParam().mtl);
    writeText(dir.path() / "m.obj",
              "mtllib m.mtl\nv -1 1 0\nv 1 1 0\nv 1 -1 0\nv -1 -1 0\nvt 0 1\nvt 1 1\nvt 1 0\n"
              "vt 0 0\nvn 0 0 1\nusemtl m\nf 1/1/1 4/4/1 3/3/1 2/2/1\n");
    ImportedModel model;
    LoadFailure failure;
    ASSERT_TRUE(importAt(dir.path() / "m.obj", model, failure)) << failure.text();
    ASSERT_EQ(model.materials.size(), 1u);
    GetParam().check(model, model.materials[0]);
}

INSTANTIATE_TEST_SUITE_P(Cases, MtlFields, testing::ValuesIn(mtlCases), testing_support::caseName);

// A PLY's vertex colours arrive on its vertices.
TEST(PlyColours, ArriveOnTheVertices) {
    ScratchDir dir("torvex-ply-colours");
    writeText(dir.path() / "c.ply",
              "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
              "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
              "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
              "0 0 0 255 0 0\n1 0 0 0 255 0\n0 1 0 0 0 255\n3 0 1 2\n");
    ImportedModel model;
    LoadFailure failure;
    ASSERT_TRUE(importAt(dir.path() / "c.ply", model, failure)) << failure.text();
    EXPECT_TRUE(model.extraKinds.colours);
    ASSERT_EQ(model.extras.size(), model.vertices.size());
    for (std::size_t i = 0; i < model.vertices.size(); ++i) {
        const ModelVertex& v = model.vertices[i];
        // Each colour is tied to one corner, red at the origin, green at x = 1 and blue at y = 1,
        // so the check does not depend on the vertices' order. A byte of 255 must arrive as 65535.
        const int expected[3] = {v.x == 0 && v.y == 0 ? 65535 : 0, v.x == 1 ? 65535 : 0,
                                 v.y == 1 ? 65535 : 0};
        for (int c = 0; c < 3; ++c) EXPECT_EQ(model.extras[i].colour[c], expected[c]) << i;
    }
}

}  // namespace
