// Points, lines and copies through the import: glTF's modes read into parts of their kind, the
// finishing steps leaving lines and points their own normals, and nodes drawn in instances,
// each copy where its transform puts it; counts that ask too much refused before they are kept.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "import/ImportLimits.h"
#include "import/ModelFinish.h"
#include "import/ModelImport.h"
#include "import/ModelTree.h"
#include "math/MatrixBuilders.h"
#include "platform/LoadFailure.h"
#include "tests/import/ModelFixtures.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace model_fixtures;
namespace fs = std::filesystem;

// Four corners of a square in the z = 0 plane, without normals, numbered by x + 2 y + ... as
// below: 0 (-1,-1), 1 (1,-1), 2 (1,1), 3 (-1,1); indices given the other way round.
GltfMesh squareCorners() {
    GltfMesh mesh;
    mesh.positions = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    // The reversed order makes an indexed draw tell itself from an unindexed one: read in vertex
    // order the corners come out 0 1 2 3, read through the indices 3 2 1 0, so a reader that
    // passes over the indices fails half the modes.
    mesh.indices = {3, 2, 1, 0};
    return mesh;
}

// Which corner of squareCorners a vertex is.
int cornerOf(const ModelVertex& v) {
    // Corners are told by the signs of x and y alone, so the answer holds whatever number the
    // import gives a vertex and whichever way z points. Along the top the numbers run from right
    // to left: right gives 3 - 1 = 2, left gives 3 - 0 = 3.
    const int right = v.x > 0 ? 1 : 0, top = v.y > 0 ? 1 : 0;
    return top ? 3 - right : right;
}

// Goes the whole way through a file: the mesh is written into a scratch directory and read back by
// the same entry point the program uses. The directory is a local and stays until the import has
// returned, and the string that path.string() makes lives to the end of the call, so the pointer
// taken from it holds.
bool importGltf(const GltfMesh& mesh, const GltfOptions& options, ImportedModel& model,
                LoadFailure& failure) {
    ScratchDir dir("torvex-primitives");
    const fs::path path = writeGltf(dir.path(), mesh, options);
    return importModel(path.string().c_str(), {}, model, failure);
}

struct ModeCase {
    const char* name;
    int mode;
    bool indexed;
    // The kind expected after the import, where glTF's seven modes have become three kinds: loops
    // and strips arrive as plain lines, fans as plain triangles.
    PrimitiveKind kind;
    // The corners the part draws, in order.
    std::vector<int> corners;
};

// Loops and strips are expected written out as separate segments, two corners each: four corners
// make four segments in a loop, the last one back to the first corner, and three in a strip. The
// fan over 3 2 1 0 holds the triangles 3 2 1 and 3 1 0; the import turns the file's z round, which
// mirrors the model, so the last two corners of each are swapped to 3 1 2 and 3 0 1.
TEST(GltfPrimitives, EachModeIsReadIntoAPartOfItsKind) {
    const ModeCase cases[] = {
        {"points", 0, false, PrimitiveKind::points, {0, 1, 2, 3}},
        {"points indexed", 0, true, PrimitiveKind::points, {3, 2, 1, 0}},
        {"lines", 1, false, PrimitiveKind::lines, {0, 1, 2, 3}},
        {"lines indexed", 1, true, PrimitiveKind::lines, {3, 2, 1, 0}},
        {"loop", 2, false, PrimitiveKind::lines, {0, 1, 1, 2, 2, 3, 3, 0}},
        {"loop indexed", 2, true, PrimitiveKind::lines, {3, 2, 2, 1, 1, 0, 0, 3}},
        {"strip", 3, false, PrimitiveKind::lines, {0, 1, 1, 2, 2, 3}},
        {"strip indexed", 3, true, PrimitiveKind::lines, {3, 2, 2, 1, 1, 0}},
        {"triangle fan", 6, true, PrimitiveKind::triangles, {3, 1, 2, 3, 0, 1}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        GltfOptions options;
        options.textured = false;
        options.mode = c.mode;
        options.indexed = c.indexed;
        ImportedModel model;
        LoadFailure failure;
        ASSERT_TRUE(importGltf(squareCorners(), options, model, failure)) << failure.text();
        // Stops the test here when the count is wrong, since the next line reads the first part.
        ASSERT_EQ(model.parts.size(), 1u);
        EXPECT_EQ(model.parts[0].primitive, c.kind);
        std::vector<int> corners;
        // Walks the indices rather than the vertices, because the order of drawing is what the
        // modes decide; how the vertices themselves are stored is left open.
        for (const std::uint32_t index : model.indices)
            corners.push_back(cornerOf(model.vertices[index]));
        EXPECT_EQ(corners, c.corners);
        // Triangles do get normals made from their faces, so the checks for zero normals below
        // hold for points and lines alone.
        if (c.kind == PrimitiveKind::triangles) continue;
        // Nothing to make normals from: the vertices keep none, and the box holds them all.
        for (const ModelVertex& v : model.vertices) {
            EXPECT_EQ(v.nx, 0.0f);
            EXPECT_EQ(v.ny, 0.0f);
            EXPECT_EQ(v.nz, 0.0f);
        }
        const ModelBounds bounds = modelBounds(model);
        EXPECT_EQ(bounds.min[0], -1.0f);
        EXPECT_EQ(bounds.max[1], 1.0f);
    }
}

TEST(GltfPrimitives, AModeGltfDoesNotHaveIsRefused) {
    GltfOptions options;
    options.textured = false;
    // The first number past glTF's last mode, 6, so a bound that is off by one would let it
    // through.
    options.mode = 7;
    ImportedModel model;
    LoadFailure failure;
    EXPECT_FALSE(importGltf(squareCorners(), options, model, failure));
    EXPECT_STREQ(failure.text(), "a primitive of mode 7; glTF's modes are 0 to 6");
}

// A hand-made model: a line first (two indices, so the triangles after it do not start at a
// multiple of three), then two triangles of a square without normals, then a point.
ImportedModel lineTrianglesAndPoint() {
    // Vertices 0 to 3 are the square and lie in its plane; 4 and 5 lie off it at z = 5 and z = -5,
    // so a line or point vertex can be known by its z after the finishing steps. Vertex 5 serves
    // both as an end of the line and as the point.
    ImportedModel model;
    const float at[6][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 5}, {0, 0, -5}};
    for (const auto& p : at) {
        ModelVertex v{};
        v.x = p[0], v.y = p[1], v.z = p[2];
        model.vertices.push_back(v);
    }
    // The line's ends keep the normal the file gave them.
    model.vertices[4].ny = 1.0f;
    // Two indices of line, six of triangles, one of point. Taken in threes from the start they
    // would read as 4 5 0, 3 2 0 and 2 1 5, mixing the kinds; starting at the triangles' own first
    // index gives 0 3 2 and 0 2 1, which are the square.
    model.indices = {4, 5, 0, 3, 2, 0, 2, 1, 5};
    // The second part names no kind and so is of triangles, the kind a part has by default.
    // Together the parts cover indices 0 to 8 without a gap or an overlap.
    model.parts = {{.firstIndex = 0, .indexCount = 2, .primitive = PrimitiveKind::lines},
                   {.firstIndex = 2, .indexCount = 6},
                   {.firstIndex = 8, .indexCount = 1, .primitive = PrimitiveKind::points}};
    return model;
}

TEST(FinishedPrimitives, NormalsAreMadeForTrianglesAloneWhereverTheyLie) {
    ImportedModel model = lineTrianglesAndPoint();
    ASSERT_TRUE(makeNormals(model, 60.0));
    // The count must stay at 2 + 6 + 1, for the checks below find each part by its place in the
    // index list, up to index 8.
    ASSERT_EQ(model.indices.size(), 9u);
    // The square faces -z in the program's frame (clockwise seen from -z).
    for (std::size_t corner = 2; corner < 8; ++corner) {
        // Making normals may split or renumber vertices, so each corner is followed through the
        // index list. For the triangle 0 3 2 the edges are (0, 2, 0) and (2, 2, 0), whose cross
        // product is (0, 0, -4): length one along -z.
        const ModelVertex& v = model.vertices[model.indices[corner]];
        EXPECT_FLOAT_EQ(v.nz, -1.0f) << "corner " << corner;
    }
    // Its z of 5 shows that this is still the line's first end, vertex 4, and its ny of 1 that the
    // normal it came with was neither cleared nor made anew.
    const ModelVertex& lineEnd = model.vertices[model.indices[0]];
    EXPECT_EQ(lineEnd.z, 5.0f);
    EXPECT_EQ(lineEnd.ny, 1.0f);
    // The point came without a normal and must leave without one: all three components stay zero,
    // though the model holds triangles that had theirs made.
    const ModelVertex& point = model.vertices[model.indices[8]];
    EXPECT_EQ(point.z, -5.0f);
    EXPECT_EQ(point.nx, 0.0f);
    EXPECT_EQ(point.ny, 0.0f);
    EXPECT_EQ(point.nz, 0.0f);
}

TEST(FinishedPrimitives, AModelOfPointsAloneIsTakenAndItsKindsAreChecked) {
    struct Case {
        const char* name;
        std::vector<ModelPart> parts;
        std::vector<std::uint32_t> indices;
        const char* reason;  // null: taken
    };
    // The cases taken show how little is asked: a single point is a model, and a line may have
    // both ends on one vertex. Those refused break a rule of their own: lines come in pairs, so
    // three indices leave one over; the kind must be a known one; and without any part nothing is
    // drawn.
    const Case cases[] = {
        {"points alone",
         {{.firstIndex = 0, .indexCount = 3, .primitive = PrimitiveKind::points}},
         {0, 1, 2},
         nullptr},
        {"one point",
         {{.firstIndex = 0, .indexCount = 1, .primitive = PrimitiveKind::points}},
         {0},
         nullptr},
        {"a line of no length",
         {{.firstIndex = 0, .indexCount = 2, .primitive = PrimitiveKind::lines}},
         {1, 1},
         nullptr},
        {"lines of three indices",
         {{.firstIndex = 0, .indexCount = 3, .primitive = PrimitiveKind::lines}},
         {0, 1, 2},
         "its parts do not divide its triangles, lines and points"},
        {"a kind there is none of",
         {{.firstIndex = 0, .indexCount = 3, .primitive = static_cast<PrimitiveKind>(3)}},
         {0, 1, 2},
         "part 0 draws primitives of kind 3, which there are none of"},
        {"no parts at all", {}, {}, "no triangles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadModel read;
        read.hasNormals = false;
        // Each case gets the same three vertices at x = 0, 1 and 2, used or not, so that every
        // index in the table names a vertex and only the parts can be at fault.
        for (int i = 0; i < 3; ++i) {
            ModelVertex v{};
            v.x = float(i);
            read.model.vertices.push_back(v);
        }
        read.model.indices.assign(c.indices.begin(), c.indices.end());
        read.model.parts = c.parts;
        ImportedModel model;
        LoadFailure failure;
        const bool taken = finishModel(read, {}, model, failure);
        if (c.reason == nullptr) {
            EXPECT_TRUE(taken) << failure.text();
            // Nothing may be dropped on the way as worthless, not even the line of no length: as
            // many parts come out as went in.
            EXPECT_EQ(model.parts.size(), c.parts.size());
        } else {
            EXPECT_FALSE(taken);
            EXPECT_STREQ(failure.text(), c.reason);
        }
    }
}

// Accessors of a node's copies, as EXT_mesh_gpu_instancing names them.
GltfAttribute vec3s(const std::vector<float>& values) {
    // The floats are taken three to an element, so nine values make a count of 3; the number of
    // values must be a multiple of three.
    return {.name = "",
            .componentType = 5126,
            .type = "VEC3",
            .count = values.size() / 3,
            .bytes = floatBytes(values)};
}

// Writes the JSON that gives a node its copies. The i-th name is tied to the i-th loose accessor:
// if the first loose one were 4, TRANSLATION and SCALE would get 4 and 5. That first number is
// worked out from the mesh and the options, so the options must be set before this is called. No
// names give an empty attributes object, which one of the refusals needs.
std::string instancing(const GltfMesh& mesh, const GltfOptions& options,
                       const std::vector<std::string>& names) {
    std::string attributes;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!attributes.empty()) attributes += ",";
        attributes += "\"" + names[i] + "\":" +
                      std::to_string(firstLooseAccessor(mesh, options) + static_cast<int>(i));
    }
    return "\"extensions\":{\"EXT_mesh_gpu_instancing\":{\"attributes\":{" + attributes + "}}}";
}

TEST(GltfInstances, EachCopyIsPlacedByItsOwnTransformBeforeTheNodes) {
    GltfOptions options;
    options.textured = false;
    // Three translations, then three scales, in the order in which the names are given to
    // instancing below.
    options.loose = {vec3s({-3, 0, 0, 0, 0, 0, 3, 0, 1}), vec3s({1, 1, 1, 1, 1, 1, -1, 2, 1})};
    const GltfMesh quad = gltfQuad();
    options.nodeExtra =
        "\"translation\":[0,10,0]," + instancing(quad, options, {"TRANSLATION", "SCALE"});
    // A file that requires an extension may be read only by a loader that knows it, so the import
    // must count this one among those it supports.
    options.topLevelExtra =
        "\"extensionsRequired\":[\"EXT_mesh_gpu_instancing\"],"
        "\"extensionsUsed\":[\"EXT_mesh_gpu_instancing\"]";
    ImportedModel model;
    LoadFailure failure;
    ASSERT_TRUE(importGltf(quad, options, model, failure)) << failure.text();
    ASSERT_EQ(model.nodes.size(), 1u);
    EXPECT_EQ(model.nodes[0].instanceCount, 3u);
    ASSERT_EQ(model.instances.size(), 3u);
    // The third copy: scaled (-1, 2, 1), then moved 3 along x and 1 along the file's z (the
    // program's -z), then by the node 10 up.
    EXPECT_EQ(model.instances[2].m[0], -1.0f);
    EXPECT_EQ(model.instances[2].m[5], 2.0f);
    EXPECT_EQ(model.instances[2].m[12], 3.0f);
    EXPECT_EQ(model.instances[2].m[14], -1.0f);
    // The scale's determinant is -1 * 2 * 1 = -2, and a negative one turns the winding of the
    // faces round.
    EXPECT_TRUE(mirrors(model.instances[2]));
    const ModelBounds bounds = modelBounds(model);
    // The first copy reaches from -4 to -2 along x and the third from 2 to 4. Along y the third is
    // stretched to 2 either way around the node's 10, which gives 8 and 12; a node's move applied
    // before the copy's scale would have put it at 20.
    EXPECT_FLOAT_EQ(bounds.min[0], -4.0f);
    EXPECT_FLOAT_EQ(bounds.max[0], 4.0f);
    EXPECT_FLOAT_EQ(bounds.min[1], 8.0f);
    EXPECT_FLOAT_EQ(bounds.max[1], 12.0f);
    EXPECT_FLOAT_EQ(bounds.min[2], -1.0f);

    // Drawn out, each copy is a mesh of its own, the mirrored one turned to face as authored.
    ASSERT_TRUE(bakeNodes(model, failure)) << failure.text();
    // Six indices for each of three copies. The list of instances must be empty by now, or the
    // copies already written into the vertices would be drawn over again.
    EXPECT_EQ(model.indices.size(), 3u * 6);
    EXPECT_TRUE(model.instances.empty());
}

TEST(GltfInstances, ARotationOfNormalisedShortsIsAUnitTurn) {
    // A quarter turn about y, as normalised shorts: (0, 0.7071, 0, 0.7071).
    GltfAttribute rotation{.name = "",
                           .componentType = 5122,
                           .type = "VEC4",
                           .count = 1,
                           .normalized = true,
                           .bytes = {}};
    // 23170 / 32767 is 0.70711, the sine and cosine of 45 degrees, and a quaternion holds half its
    // angle. Rounding leaves the squared length at 1.00002: used as it stands, it would stretch
    // the quad's 2 to 2.00004, which the tolerance of 1e-6 below refuses, so the import must bring
    // it to unit length.
    const std::int16_t q[4] = {0, 23170, 0, 23170};
    rotation.bytes.resize(sizeof q);
    std::memcpy(rotation.bytes.data(), q, sizeof q);
    GltfOptions options;
    options.textured = false;
    options.loose = {rotation};
    const GltfMesh quad = gltfQuad();
    options.nodeExtra = instancing(quad, options, {"ROTATION"});
    ImportedModel model;
    LoadFailure failure;
    ASSERT_TRUE(importGltf(quad, options, model, failure)) << failure.text();
    ASSERT_EQ(model.instances.size(), 1u);
    // Turned a quarter about y, the quad lies across z: no width along x is left.
    const ModelBounds bounds = modelBounds(model);
    EXPECT_NEAR(bounds.max[0] - bounds.min[0], 0.0f, 1e-6f);
    EXPECT_NEAR(bounds.max[2] - bounds.min[2], 2.0f, 1e-6f);
}

// Copies a file asks for and must not have, refused before any is kept.
TEST(GltfInstances, CountsThatAskTooMuchAreRefused) {
    // A mesh of many indices, so that fewer copies than instances allows draw too much.
    GltfMesh heavy = gltfQuad();
    // Sixty times six more indices on the quad's 6 make 366. The limits on indices and on
    // instances stand at 192 to 1, so a mesh must have more than 192 indices before the first is
    // reached ahead of the second.
    for (int i = 0; i < 60; ++i) heavy.indices.insert(heavy.indices.end(), {3, 2, 1, 3, 1, 0});
    const std::size_t heavyIndices = heavy.indices.size();
    // The fewest copies that go over: 201326592 / 366 is 550072 whole, and one more draws
    // 201326718 indices, 126 too many, while 550073 copies are well under the 1048576 allowed.
    const std::size_t copiesOverIndices = importLimits::indices / heavyIndices + 1;
    // Normalised bytes keep the files small.
    auto byteTranslations = [](std::size_t count) {
        // Three bytes a copy instead of the twelve that floats take: about 3 MB for the largest
        // case. The translations are all zero, as only their count matters.
        return GltfAttribute{.name = "",
                             .componentType = 5121,
                             .type = "VEC3",
                             .count = count,
                             .normalized = true,
                             .bytes = std::vector<unsigned char>(3 * count, 0)};
    };
    struct Case {
        const char* name;
        GltfMesh mesh;
        std::vector<GltfAttribute> loose;
        std::vector<std::string> names;
        // A string and not a literal, since some reasons are put together from counts worked out
        // above.
        std::string reason;
    };
    // The rotation of whole numbers is made of shorts like the quarter turn above and differs in
    // not being marked normalised, which alone has it refused.
    const Case cases[] = {
        {"more copies than a model may have",
         gltfQuad(),
         {byteTranslations(importLimits::instances + 1)},
         {"TRANSLATION"},
         "node 0 draws " + std::to_string(importLimits::instances + 1) +
             " instances of a mesh of 6 indices; a model may have 1048576 instances and draw "
             "201326592 indices"},
        {"copies drawing more than a model may draw",
         heavy,
         {byteTranslations(copiesOverIndices)},
         {"TRANSLATION"},
         "node 0 draws " + std::to_string(copiesOverIndices) + " instances of a mesh of " +
             std::to_string(heavyIndices) +
             " indices; a model may have 1048576 instances and draw 201326592 indices"},
        {"attributes of different counts",
         gltfQuad(),
         {vec3s({0, 0, 0, 1, 1, 1}), vec3s({1, 1, 1})},
         {"TRANSLATION", "SCALE"},
         "node 0: its instances' attributes differ in their counts"},
        {"a rotation of whole numbers",
         gltfQuad(),
         {GltfAttribute{.name = "",
                        .componentType = 5122,
                        .type = "VEC4",
                        .count = 1,
                        .bytes = std::vector<unsigned char>(8, 0)}},
         {"ROTATION"},
         "node 0: its instances' ROTATION has a type it cannot have"},
        {"no attributes", gltfQuad(), {}, {}, "node 0: EXT_mesh_gpu_instancing without attributes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GltfOptions options;
        options.textured = false;
        // The loose accessors go in before instancing is called, for it reads the options to
        // number them.
        options.loose = c.loose;
        options.nodeExtra = instancing(c.mesh, options, c.names);
        ImportedModel model;
        LoadFailure failure;
        EXPECT_FALSE(importGltf(c.mesh, options, model, failure));
        EXPECT_EQ(std::string(failure.text()), c.reason);
    }
}

TEST(ModelInstances, TheChecksRefuseInstancesOutOfRangeOrNotFinite) {
    struct Case {
        const char* name;
        std::uint32_t first, count;
        float value;
        const char* reason;
    };
    // The range in the message ends one past the last instance: first 1 and count 2 ask for
    // instances 1 and 2, of which the model has 0 and 1. The second case names both instances
    // correctly, so the check gets past the range and finds the number that is none.
    const Case cases[] = {
        {"past the list", 1, 2, 0.0f, "node 0 names instances 1 to 3; the model has 2"},
        {"not a number", 0, 2, NAN, "an instance's transform that is not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedModel model = lineTrianglesAndPoint();
        giveSingleNode(model);
        // The one node is made first and its range of instances set after it, so each case differs
        // from a sound model in its range or its number alone.
        model.nodes[0].firstInstance = c.first;
        model.nodes[0].instanceCount = c.count;
        model.instances = {identity(), identity()};
        model.instances[1].m[12] = c.value;
        LoadFailure failure;
        EXPECT_FALSE(checkModel(model, failure));
        EXPECT_STREQ(failure.text(), c.reason);
    }
}

}  // namespace
