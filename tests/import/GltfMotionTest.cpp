// glTF's animations, skins, morph targets, cameras and lights through the whole import, in
// the program's convention; an animation at fault left out in one line, a skin or morph target
// at fault refusing the model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "import/ModelFinish.h"
#include "import/ModelImport.h"
#include "platform/LoadFailure.h"
#include "tests/import/ModelFixtures.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDir.h"

namespace {

using testing_support::PrintTo;
namespace fs = std::filesystem;

// The component type codes glTF takes from OpenGL. They go into the JSON as numbers, and each has
// to agree with the C++ type of the vector handed to accessor(), since the bytes are copied as
// they lie.
constexpr int floatType = 5126;
constexpr int unsignedByte = 5121;
constexpr int signedShort = 5122;
constexpr int unsignedShort = 5123;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// A glTF file written a member at a time: accessors each in a buffer view of their own, over
// one buffer held in the JSON as base64.
class GltfDocument {
public:
    // Appends the values' bytes to the buffer, gives them a view of their own and returns the new
    // accessor's index, the number the tests then write into the JSON. The count is in elements,
    // not numbers: 12 floats of VEC3 are 4. Nothing here compares it, the type or componentType
    // with the values, so a caller can also describe data that does not fit.
    template <typename T>
    int accessor(const std::vector<T>& values, int componentType, const char* type,
                 std::size_t count, bool normalized = false) {
        while (bin.size() % 4 != 0) bin.push_back(0);
        // Taken after the padding, as glTF wants data aligned to its component's size, and 4 does
        // for each type used here. The fold's positions take bytes 0 to 47 and its six 16-bit
        // indices 48 to 59, so the next accessor starts at 60.
        const std::size_t offset = bin.size();
        const std::size_t size = values.size() * sizeof(T);
        bin.resize(offset + size);
        std::memcpy(bin.data() + offset, values.data(), size);
        views.push_back("{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                        ",\"byteLength\":" + std::to_string(size) + "}");
        // The view was pushed just before, so the last view is this accessor's. An accessor's
        // index and its view's may differ once viewOf or rawAccessor has been called.
        accessors.push_back("{\"bufferView\":" + std::to_string(views.size() - 1) +
                            ",\"componentType\":" + std::to_string(componentType) +
                            ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" +
                            (normalized ? ",\"normalized\":true" : "") + "}");
        return static_cast<int>(accessors.size() - 1);
    }
    // Finds the element count from the type's name: "VEC3" has '3' at index 3, so 12 floats make 4
    // elements. MAT4 needs a case of its own, as its digit would give 4 where a matrix has 16
    // numbers. The division drops a remainder, so the values should be whole elements.
    int floats(const std::vector<float>& values, const char* type) {
        const std::size_t width = std::string(type) == "SCALAR" ? 1
                                  : std::string(type) == "MAT4" ? 16
                                                                : std::size_t(type[3] - '0');
        return accessor(values, floatType, type, values.size() / width);
    }
    // An accessor of the given JSON, for what the writer above does not make (sparse ones).
    int rawAccessor(const std::string& json) {
        // No view is made for it, so the JSON has to name views that viewOf returned earlier.
        accessors.push_back(json);
        return static_cast<int>(accessors.size() - 1);
    }
    // Returns a view's index, not an accessor's; the two are counted apart and must not be
    // exchanged in the JSON.
    int viewOf(const std::vector<unsigned char>& bytes) {
        while (bin.size() % 4 != 0) bin.push_back(0);
        // The buffer's size is this view's offset only until the bytes are inserted, so the view
        // has to be described first.
        views.push_back("{\"buffer\":0,\"byteOffset\":" + std::to_string(bin.size()) +
                        ",\"byteLength\":" + std::to_string(bytes.size()) + "}");
        bin.insert(bin.end(), bytes.begin(), bytes.end());
        return static_cast<int>(views.size() - 1);
    }

    // The file with the members given (meshes, nodes, scenes, animations, ...), written as
    // m.gltf in dir.
    fs::path write(const fs::path& dir, const std::string& members) const {
        // The buffer's length and bytes are taken as they stand now, so each accessor and view
        // must be added before this call. The members follow a comma already written here, so they
        // must not be empty nor begin with a comma of their own.
        std::string json = "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":" +
                           std::to_string(bin.size()) +
                           ",\"uri\":\"data:application/octet-stream;base64," +
                           model_fixtures::base64(bin) + "\"}],\"bufferViews\":[" + join(views) +
                           "],\"accessors\":[" + join(accessors) + "]," + members + "}";
        const fs::path path = dir / "m.gltf";
        model_fixtures::writeText(path, json);
        return path;
    }

private:
    static std::string join(const std::vector<std::string>& items) {
        std::string joined;
        // The comma goes before each item but the first, so an empty list gives an empty JSON
        // array.
        for (const std::string& item : items) joined += (joined.empty() ? "" : ",") + item;
        return joined;
    }
    std::vector<unsigned char> bin;
    std::vector<std::string> views, accessors;
};

// Two triangles folded at a right angle along the x axis, in the file's frame, without
// normals: the made normals split the two vertices on the fold, whose copies must carry all
// the rest along.
const std::vector<float> foldPositions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
// The first triangle lies in the plane z = 0 and the second in y = 0, sharing the edge from vertex
// 0 to vertex 1. Those two corners need a normal for each face, so the four file vertices become
// six in the model.
const std::vector<std::uint16_t> foldIndices = {0, 1, 2, 0, 3, 1};

// The fold's accessors: POSITION first, indices second.
void addFold(GltfDocument& doc) {
    // Has to be the first thing added to a document: the members written in the tests name the
    // positions as accessor 0 and the indices as accessor 1 by number.
    doc.floats(foldPositions, "VEC3");
    doc.accessor(foldIndices, unsignedShort, "SCALAR", foldIndices.size());
}

// The file vertex each model vertex was made from, by its place (z mirrored).
int fileVertexOf(const ModelVertex& v) {
    // Exact comparison works since the coordinates are 0 and 1, which come through the import
    // unrounded, and a mirrored 0 that became -0 still equals 0. The four places differ, so at
    // most one matches.
    for (int i = 0; i < 4; ++i) {
        if (v.x == foldPositions[3 * i] && v.y == foldPositions[3 * i + 1] &&
            v.z == -foldPositions[3 * i + 2])
            return i;
    }
    // The failure is recorded and the test goes on; the 0 returned keeps the callers' lookups
    // inside their four-entry tables.
    ADD_FAILURE() << "a vertex at " << v.x << ", " << v.y << ", " << v.z;
    return 0;
}

// Imports with default options and leaves the judgement to the caller, for tests that expect a
// refusal or want to stop at one.
bool importAt(const fs::path& path, ImportedModel& model, LoadFailure& failure) {
    return importModel(path.string().c_str(), {}, model, failure);
}

// For tests that expect success. An ASSERT cannot be used in a function that returns a value, so
// after a failure the test carries on with whatever the model holds; that is why callers assert
// the sizes before they index.
ImportedModel imported(const fs::path& path) {
    ImportedModel model;
    LoadFailure failure;
    EXPECT_TRUE(importAt(path, model, failure)) << failure.text();
    return model;
}

// Compares within 1e-6, which allows for values that were normalized or scaled to unit length on
// the way in.
void expectValues(const std::vector<float>& got, const std::vector<float>& want) {
    // Returns from this helper alone, not from the test that called it, and keeps the loop from
    // reading past the shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "at " << i;
}

// The local transform the parts make, as the program composes them: S R T, row vectors.
Mat4 partsMatrix(const TransformParts& parts) {
    // The formula holds for a quaternion of length 1 given as x, y, z, w; another length would add
    // scale to the matrix.
    const float x = parts.rotation[0], y = parts.rotation[1], z = parts.rotation[2],
                w = parts.rotation[3];
    // The column-vector rotation; its transpose is the row vectors'.
    const float r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                           {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                           {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    // Zeroed first, so the last column of the upper three rows stays 0 without being written.
    Mat4 m{};
    for (int row = 0; row < 3; ++row) {
        // Reading r by column and then row transposes it, and the row's scale multiplies the whole
        // row, which puts the scale before the rotation. With the rotation (0, -0.6, 0, 0.8) and
        // scale 2 on x, row 0 becomes 2 * (0.28, 0, 0.96) = (0.56, 0, 1.92).
        for (int column = 0; column < 3; ++column)
            m.m[4 * row + column] = parts.scale[row] * r[column][row];
        // The translation stands on the bottom row, elements 12 to 14, as row vectors need it.
        m.m[12 + row] = parts.translation[row];
    }
    // Without the 1 in the corner the translation would still apply, but the result's w would be 0
    // for a point.
    m.m[15] = 1;
    return m;
}

// ---- Animations ----

struct ChannelCase {
    const char* name;
    // The glTF path the channel moves. The test also works out the expected sampler width from it.
    const char* path;
    const char* interpolation;
    // The keys' times; the last one is also the duration the animation is expected to report.
    std::vector<float> times;
    std::vector<float> values;  // as the file has them
    // The accessor type of the values. Morph weights are SCALAR however many targets there are, so
    // their accessor has more elements than there are keys.
    const char* type;
    std::vector<float> expected;  // in the program's convention
};

// Each row has keys times width numbers, and three times that for a cubic spline: ScaleCubic has 2
// keys * 3 * 3 = 18. Mirroring z negates the z of a translation and the x and y of a rotation, and
// leaves scales and weights alone. TranslationStep has two keys at time 1, so equal times are
// accepted; a decrease is a fault, tested further down.
const ChannelCase channelCases[] = {
    {"TranslationLinear",
     "translation",
     "LINEAR",
     {0, 1.5f},
     {1, 2, 3, 4, 5, 6},
     "VEC3",
     {1, 2, -3, 4, 5, -6}},
    {"TranslationStep",
     "translation",
     "STEP",
     {0.5f, 1, 1},
     {0, 0, 1, 0, 0, 2, 0, 0, 3},
     "VEC3",
     {0, 0, -1, 0, 0, -2, 0, 0, -3}},
    // In-tangent, value, out-tangent a key, each mirrored as a value is.
    {"TranslationCubic",
     "translation",
     "CUBICSPLINE",
     {0, 2},
     {1, 1, 1, 0, 0, 5, 2, 2, 2, 3, 3, 3, 0, 0, 7, 4, 4, 4},
     "VEC3",
     {1, 1, -1, 0, 0, -5, 2, 2, -2, 3, 3, -3, 0, 0, -7, 4, 4, -4}},
    {"RotationLinear",
     "rotation",
     "LINEAR",
     {0, 1},
     {0, 0, 0, 1, 0.6f, 0, 0, 0.8f},
     "VEC4",
     {0, 0, 0, 1, -0.6f, 0, 0, 0.8f}},
    // Made unit, x and y turned.
    {"RotationStepNotUnit", "rotation", "STEP", {0}, {0, 0, 0, 2}, "VEC4", {0, 0, 0, 1}},
    {"RotationCubicTangentsKeptAsTheyAre",
     "rotation",
     "CUBICSPLINE",
     {0},
     {1, 2, 3, 4, 0, 0.6f, 0, 0.8f, 5, 6, 7, 8},
     "VEC4",
     {-1, -2, 3, 4, 0, -0.6f, 0, 0.8f, -5, -6, 7, 8}},
    {"ScaleCubic",
     "scale",
     "CUBICSPLINE",
     {0, 1},
     {0, 0, 0, 2, 3, 4, 1, 1, 1, 1, 1, 1, 5, 6, 7, 0, 0, 0},
     "VEC3",
     {0, 0, 0, 2, 3, 4, 1, 1, 1, 1, 1, 1, 5, 6, 7, 0, 0, 0}},
    {"ScaleStep", "scale", "STEP", {0, 3}, {1, 2, 3, 4, 5, 6}, "VEC3", {1, 2, 3, 4, 5, 6}},
    // Two targets: two weights a key.
    {"WeightsLinear",
     "weights",
     "LINEAR",
     {0, 1},
     {0, 1, 0.5f, 0.25f},
     "SCALAR",
     {0, 1, 0.5f, 0.25f}},
    {"WeightsCubic",
     "weights",
     "CUBICSPLINE",
     {0},
     {9, 8, 0.5f, 0.5f, 7, 6},
     "SCALAR",
     {9, 8, 0.5f, 0.5f, 7, 6}},
};

// A mesh of two morph targets under a child node, listed before its parent in the file so that
// the model's order (parents first) differs from the file's.
std::string twoNodeMembers(const std::string& animations, int positionsDelta) {
    // Attribute 0 and indices 1 are the fold's accessors. Both targets share one delta accessor,
    // as what matters here is that there are two, which makes a weights key two numbers wide. The
    // animated node 0 is given by parts and its parent by a matrix, because glTF lets an animation
    // move a node given by parts only.
    return "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1,"
           "\"targets\":[{\"POSITION\":" +
           std::to_string(positionsDelta) + "},{\"POSITION\":" + std::to_string(positionsDelta) +
           "}]}]}],"
           "\"nodes\":[{\"mesh\":0,\"translation\":[1,2,3],\"rotation\":[0,0.6,0,0.8],"
           "\"scale\":[2,3,4]},{\"children\":[0],\"matrix\":[1,0,0,0,0,1,0,0,0,0,1,0,5,6,7,1]}],"
           "\"scenes\":[{\"nodes\":[1]}],\"animations\":[" +
           animations + "]";
}

class AnimationChannels : public testing::TestWithParam<ChannelCase> {};

// Runs each row through a written file and the whole import: the values go in as the file has them
// and must come out turned to the program's axes, on a channel whose node was renumbered.
TEST_P(AnimationChannels, AreReadInTheProgramsConvention) {
    const ChannelCase& c = GetParam();
    ScratchDir dir("torvex-motion");
    GltfDocument doc;
    addFold(doc);
    // Twelve floats are one delta for each of the fold's four vertices. The mesh needs them in
    // each row, even where the channel moves something other than weights.
    const int deltas = doc.floats(std::vector<float>(12, 0.5f), "VEC3");
    const int times = doc.floats(c.times, "SCALAR");
    const int values = doc.floats(c.values, c.type);
    // One sampler and one channel, the channel on the file's node 0, so a single row can tell
    // which of them went wrong.
    const std::string animation = std::string("{\"name\":\"walk\",\"samplers\":[{\"input\":") +
                                  std::to_string(times) + ",\"output\":" + std::to_string(values) +
                                  ",\"interpolation\":\"" + c.interpolation +
                                  "\"}],\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,"
                                  "\"path\":\"" +
                                  c.path + "\"}}]}";
    const ImportedModel model = imported(doc.write(dir.path(), twoNodeMembers(animation, deltas)));
    ASSERT_EQ(model.animations.size(), 1u);
    // An animation at fault would be dropped with a warning, so an empty list shows that the row
    // was taken whole.
    EXPECT_TRUE(model.warnings.empty());
    const ModelAnimation& read = model.animations[0];
    EXPECT_EQ(read.name, "walk");
    // Exact, as the times travel as binary floats and not as decimal text. TranslationLinear lasts
    // 1.5, and a row with a single key at 0 lasts 0.
    EXPECT_EQ(read.duration, c.times.back());
    ASSERT_EQ(read.channels.size(), 1u);
    ASSERT_EQ(read.samplers.size(), 1u);
    // The file's node 0 is the model's node 1, under its parent.
    EXPECT_EQ(read.channels[0].node, 1);
    // The parent comes first in the model although the file lists it second, so a channel that
    // kept the file's number 0 would move the wrong node.
    EXPECT_EQ(model.nodes[1].parent, 0);
    EXPECT_EQ(read.channels[0].sampler, 0);
    const AnimationSampler& sampler = read.samplers[0];
    const std::string interpolation = c.interpolation;
    // The last branch stands for CUBICSPLINE, the one other word the table uses.
    EXPECT_EQ(sampler.interpolation,
              interpolation == "LINEAR" ? AnimationSampler::Interpolation::linear
              : interpolation == "STEP" ? AnimationSampler::Interpolation::step
                                        : AnimationSampler::Interpolation::cubicSpline);
    const std::string path = c.path;
    // The width counts the numbers of one value and leaves tangents out, so it is 3 for a cubic
    // translation too, though each of its keys takes 9 numbers.
    EXPECT_EQ(sampler.width, path == "rotation" ? 4u : path == "weights" ? 2u : 3u);
    // Both lists are compared whole, so a key too many or too few fails as well as a wrong number.
    expectValues(sampler.times, c.times);
    expectValues(sampler.values, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimationChannels, testing::ValuesIn(channelCases),
                         testing_support::caseName);

// A node that can be animated must keep its translation, rotation and scale apart, since a channel
// replaces one of them and the matrix is then composed anew. The parts are checked on their own
// and then against the matrix the import made.
TEST(AnimatedNodes, KeepTheirPartsInTheProgramsConventionBesideTheirMatrix) {
    ScratchDir dir("torvex-motion-parts");
    GltfDocument doc;
    addFold(doc);
    const int deltas = doc.floats(std::vector<float>(12, 0), "VEC3");
    const int times = doc.floats({0}, "SCALAR");
    const int values = doc.floats({1, 1, 1}, "VEC3");
    // Neither a name nor an interpolation is given; glTF's default is linear, so this is a whole
    // animation.
    const std::string animation =
        "{\"samplers\":[{\"input\":" + std::to_string(times) +
        ",\"output\":" + std::to_string(values) +
        "}],\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"scale\"}}]}";
    const ImportedModel model = imported(doc.write(dir.path(), twoNodeMembers(animation, deltas)));
    ASSERT_EQ(model.nodes.size(), 2u);
    // Given by a matrix: never moved.
    EXPECT_FALSE(model.nodes[0].hasTransformParts);
    // Asserted, because the parts read below mean nothing on a node without them.
    ASSERT_TRUE(model.nodes[1].hasTransformParts);
    const TransformParts& parts = model.nodes[1].transformParts;
    // The two pointers in braces are a range, from which a vector of the three floats is built.
    // Only z changes sign in a translation.
    expectValues({parts.translation, parts.translation + 3}, {1, 2, -3});
    // A mirrored z turns the rotation about y the other way, so y goes from 0.6 to -0.6 while w
    // stays.
    expectValues({parts.rotation, parts.rotation + 4}, {0, -0.6f, 0, 0.8f});
    expectValues({parts.scale, parts.scale + 3}, {2, 3, 4});
    // The parts make the very transform the node was given.
    const Mat4 made = partsMatrix(parts);
    // Compares the composed matrix with the imported one number by number. The tolerance is wider
    // than for the parts, as each entry has been through several rounded products.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(made.m[i], model.nodes[1].local.m[i], 1e-5) << i;
}

// Rotations and weights may be stored as normalized integers, which the import has to turn into
// floats before it mirrors or checks them.
TEST(AnimatedNodes, QuantizedRotationsAndWeightsAreReadAsNormalizedValues) {
    ScratchDir dir("torvex-motion-quantized");
    GltfDocument doc;
    addFold(doc);
    const int deltas = doc.floats(std::vector<float>(12, 0), "VEC3");
    const int times = doc.floats({0, 1}, "SCALAR");
    // The first key is 32767 / 32767 = 1 in w. The second has x = -32768, which by division would
    // fall a little below -1 and is held at -1.
    const int rotations = doc.accessor(std::vector<std::int16_t>{0, 0, 0, 32767, -32768, 0, 0, 0},
                                       signedShort, "VEC4", 2, true);
    // Four scalars are two keys for the two targets. A byte is divided by 255, so 51 becomes 0.2.
    const int weights =
        doc.accessor(std::vector<std::uint8_t>{0, 255, 51, 0}, unsignedByte, "SCALAR", 4, true);
    // Both samplers name the same time accessor, which glTF allows, and each channel picks its own
    // sampler.
    const std::string animation =
        "{\"samplers\":[{\"input\":" + std::to_string(times) +
        ",\"output\":" + std::to_string(rotations) + "},{\"input\":" + std::to_string(times) +
        ",\"output\":" + std::to_string(weights) +
        "}],\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"rotation\"}},"
        "{\"sampler\":1,\"target\":{\"node\":0,\"path\":\"weights\"}}]}";
    const ImportedModel model = imported(doc.write(dir.path(), twoNodeMembers(animation, deltas)));
    ASSERT_EQ(model.animations.size(), 1u);
    ASSERT_EQ(model.animations[0].samplers.size(), 2u);
    // -32768 is -1, as -32767 is; x turned to the program's.
    expectValues(model.animations[0].samplers[0].values, {0, 0, 0, 1, 1, 0, 0, 0});
    expectValues(model.animations[0].samplers[1].values, {0, 1, 0.2f, 0});
}

// ---- Faults an animation is left out for ----

struct FaultCase {
    const char* name;
    // Written as binary floats, so a row can hold a NaN or an infinity, which JSON text has no way
    // to express.
    std::vector<float> times;
    std::vector<float> values;
    // Put into the JSON as it stands, so a row can use a word glTF does not have.
    const char* interpolation;
    const char* channelTarget;  // the channel's target's members
    // The sampler the channel names. The faulty animation has one sampler, so a number other than
    // 0 points at none.
    int sampler;
    // The whole warning, compared word for word.
    const char* line;
};

// Each row is meant to be right but for one thing, so that the expected line is the one reported.
// TimesDecrease has 3 keys and 9 floats, the right number, and only its order is wrong.
// FewerValuesThanKeys has 3 floats, which as VEC3 are 1 value for 2 keys.
const FaultCase faultCases[] = {
    {"TimesDecrease",
     {0, 2, 1},
     std::vector<float>(9, 1),
     "LINEAR",
     "\"node\":0,\"path\":\"translation\"",
     0,
     "animation 0 left out: its sampler 0's times do not increase"},
    {"TimeNotANumber",
     {0, nan},
     std::vector<float>(6, 1),
     "LINEAR",
     "\"node\":0,\"path\":\"translation\"",
     0,
     "animation 0 left out: its sampler 0's times are not all numbers from 0 on"},
    {"TimeBeforeZero",
     {-1, 0},
     std::vector<float>(6, 1),
     "LINEAR",
     "\"node\":0,\"path\":\"translation\"",
     0,
     "animation 0 left out: its sampler 0's times are not all numbers from 0 on"},
    {"ValueNotANumber",
     {0, 1},
     {1, 1, 1, 1, nan, 1},
     "STEP",
     "\"node\":0,\"path\":\"translation\"",
     0,
     "animation 0 left out: its sampler 0's values are not all finite numbers"},
    {"ValueInfinite",
     {0, 1},
     {1, 1, 1, 1, std::numeric_limits<float>::infinity(), 1},
     "LINEAR",
     "\"node\":0,\"path\":\"scale\"",
     0,
     "animation 0 left out: its sampler 0's values are not all finite numbers"},
    {"FewerValuesThanKeys",
     {0, 1},
     {1, 1, 1},
     "LINEAR",
     "\"node\":0,\"path\":\"translation\"",
     0,
     "animation 0 left out: its sampler 0 has 1 values for 2 keys"},
    {"CubicSplineWithoutTangents",
     {0, 1},
     std::vector<float>(6, 1),
     "CUBICSPLINE",
     "\"node\":0,\"path\":\"translation\"",
     0,
     "animation 0 left out: its sampler 0 has 2 values for 2 keys (a cubic spline has an "
     "in-tangent, a value and an out-tangent a key)"},
    {"RotationOfNoLength",
     {0},
     {0, 0, 0, 0},
     "LINEAR",
     "\"node\":0,\"path\":\"rotation\"",
     0,
     "animation 0 left out: its sampler 0 has a rotation of no length"},
    {"MissingNode",
     {0},
     {1, 1, 1},
     "LINEAR",
     "\"node\":7,\"path\":\"translation\"",
     0,
     "animation 0 left out: its channel 0 names node 7; the file has 1"},
    {"MissingSampler",
     {0},
     {1, 1, 1},
     "LINEAR",
     "\"node\":0,\"path\":\"translation\"",
     3,
     "animation 0 left out: its channel 0 names sampler 3; it has 1"},
    {"UnknownInterpolation",
     {0},
     {1, 1, 1},
     "SMOOTH",
     "\"node\":0,\"path\":\"translation\"",
     0,
     "animation 0 left out: its sampler 0 interpolates by \"SMOOTH\", which glTF does not have"},
    {"WeightsOfAMeshWithoutTargets",
     {0},
     {1},
     "LINEAR",
     "\"node\":0,\"path\":\"weights\"",
     0,
     "animation 0 left out: its channel 0 sets the morph weights of node 0, which has none"},
    {"ValuesOfTheWrongType",
     {0},
     {1, 1, 1},
     "LINEAR",
     "\"node\":0,\"path\":\"rotation\"",
     0,
     "animation 0 left out: its sampler 0's values are not of the type its channel moves"},
};

class AnimationFaults : public testing::TestWithParam<FaultCase> {};

// The faulty animation is written first and a good one after it. The fault must cost its own
// animation and one warning, while the mesh and the good animation still arrive.
TEST_P(AnimationFaults, LeaveTheAnimationOutInOneLineAndTheModelShows) {
    const FaultCase& c = GetParam();
    ScratchDir dir("torvex-motion-fault");
    GltfDocument doc;
    addFold(doc);
    const int times = doc.floats(c.times, "SCALAR");
    const std::string path = c.channelTarget;
    // The accessor type follows from the path named in the target, so that the type agrees with
    // the channel unless a row wants otherwise.
    const char* type = path.find("rotation") != std::string::npos  ? "VEC4"
                       : path.find("weights") != std::string::npos ? "SCALAR"
                                                                   : "VEC3";
    // The one row that wants a mismatch: its channel moves a rotation, which needs four numbers,
    // and its accessor says three.
    if (std::string(c.name) == "ValuesOfTheWrongType") type = "VEC3";
    const int values = doc.floats(c.values, type);
    const int goodTimes = doc.floats({0, 1}, "SCALAR");
    const int goodValues = doc.floats({0, 0, 0, 1, 1, 1}, "VEC3");
    // The mesh has no morph targets and the file one node. The row about weights and the row about
    // node 7 rely on that for their faults.
    const std::string members =
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1}]}],"
        "\"nodes\":[{\"mesh\":0}],\"scenes\":[{\"nodes\":[0]}],\"animations\":["
        "{\"samplers\":[{\"input\":" +
        std::to_string(times) + ",\"output\":" + std::to_string(values) + ",\"interpolation\":\"" +
        c.interpolation + "\"}],\"channels\":[{\"sampler\":" + std::to_string(c.sampler) +
        ",\"target\":{" + c.channelTarget +
        "}}]},"
        "{\"name\":\"kept\",\"samplers\":[{\"input\":" +
        std::to_string(goodTimes) + ",\"output\":" + std::to_string(goodValues) +
        "}],\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"translation\"}}]}]";
    ImportedModel model;
    LoadFailure failure;
    // Asserted here and not through imported(), so that the test stops if the fault made the whole
    // import fail.
    ASSERT_TRUE(importAt(doc.write(dir.path(), members), model, failure)) << failure.text();
    EXPECT_FALSE(model.vertices.empty());
    // Exactly one line: a fault reported twice, or a complaint about the good animation, fails as
    // well.
    ASSERT_EQ(model.warnings.lines().size(), 1u);
    EXPECT_EQ(model.warnings.lines()[0], c.line);
    ASSERT_EQ(model.animations.size(), 1u);
    // The good animation was number 1 in the file and is number 0 in the model, so animations are
    // counted anew once one is left out.
    EXPECT_EQ(model.animations[0].name, "kept");
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimationFaults, testing::ValuesIn(faultCases),
                         testing_support::caseName);

// ---- Skins ----

// The fold bent by two joints, children of the skinned node's sibling; the joints' indices
// and weights given as the file may (unsigned bytes, weights that do not sum to 1, normalized
// bytes), and a second set folded in.
struct SkinDocument {
    GltfDocument doc;
    // Indices into doc's accessors. The constructor adds the joints, the weights and the matrices
    // after the fold's two, which makes them 2, 3 and 4.
    int joints = -1, weights = -1, joints1 = -1, weights1 = -1, inverseBind = -1;

    SkinDocument() {
        addFold(doc);
        // Four joint numbers a vertex, counted within the skin's list and not among the file's
        // nodes. Vertex 3 names joint 1 twice.
        joints =
            doc.accessor(std::vector<std::uint8_t>{0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0},
                         unsignedByte, "VEC4", 4);
        // Vertex 0 has 2 and 2, which become 0.5 each. Vertex 2 has no weight at all, and vertex 3
        // has 1 and 3, the larger one second.
        weights = doc.floats({2, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 3, 0, 0}, "VEC4");
        // glTF writes matrices column by column, so the last four numbers are the translation:
        // none for the first joint, (1, 2, 3) for the second.
        inverseBind = doc.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                                  1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1},
                                 "MAT4");
    }

    // The attributes are put straight after POSITION's number, so they are empty or begin with a
    // comma. The skin text fills the whole skins array, and an empty one gives a file without
    // skins.
    std::string members(const std::string& attributes, const std::string& skin) const {
        // The scene lists the skinned node 1 before the joints' parent 0, so the model's order
        // differs from the file's and a node number passed on unchanged would show.
        return "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0" + attributes +
               "},\"indices\":1}]}],"
               "\"nodes\":[{\"children\":[2,3]},{\"mesh\":0,\"skin\":0},{},"
               "{\"translation\":[0,1,0]}],"
               "\"scenes\":[{\"nodes\":[1,0]}],\"skins\":[" +
               skin + "]";
    }
    // Begins with the comma that members() needs before another attribute.
    std::string weighted() const {
        return ",\"JOINTS_0\":" + std::to_string(joints) +
               ",\"WEIGHTS_0\":" + std::to_string(weights);
    }
    // The joints are file node numbers, and the matrices follow the same order, one a joint.
    std::string skin() const {
        return "{\"joints\":[2,3],\"inverseBindMatrices\":" + std::to_string(inverseBind) + "}";
    }
};

// Splitting vertices at the crease must copy the joints and weights along with the position. The
// import also scales each vertex's weights to a sum of 1 and puts the largest first.
TEST(Skins, GiveEveryVertexItsJointsAndWeightsThroughTheFinishingSteps) {
    ScratchDir dir("torvex-skin");
    SkinDocument skinned;
    const ImportedModel model = imported(
        skinned.doc.write(dir.path(), skinned.members(skinned.weighted(), skinned.skin())));
    ASSERT_EQ(model.skins.size(), 1u);
    // The file's nodes 1, 0, 2, 3 are the model's 0 to 3 (parents first, scene order).
    EXPECT_EQ(model.nodes[0].skin, 0);
    // The mesh and the skin have to stay on the same node through the reordering.
    EXPECT_EQ(model.nodes[0].mesh, 0);
    EXPECT_EQ(model.nodes[1].skin, -1);
    // These two nodes have the same numbers in the file and in the model; a later test, with a
    // root added above, has them shift.
    EXPECT_EQ(model.skins[0].joints, (std::vector<int>{2, 3}));
    ASSERT_EQ(model.skins[0].inverseBind.size(), 2u);
    // The second: a translation by (1, 2, 3) in the file, (1, 2, -3) in the program's, on the
    // bottom row for row vectors.
    const float expectedBind[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, -3, 1};
    // Exact comparison is enough, as a sign change on a whole number rounds nothing. For the first
    // matrix, i % 5 == 0 picks elements 0, 5, 10 and 15, the diagonal of the identity.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(model.skins[0].inverseBind[1].m[i], expectedBind[i]) << i;
        EXPECT_EQ(model.skins[0].inverseBind[0].m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
    // The fold's vertices on its edge were split at the crease: six, each with its source's.
    ASSERT_EQ(model.vertices.size(), 6u);
    // The two lists run side by side, with entry v of one belonging to vertex v of the other.
    ASSERT_EQ(model.skinWeights.size(), model.vertices.size());
    // Indexed by file vertex. The last row is vertex 3: weights 1 and 3 of a sum of 4 become 0.75
    // and 0.25, sorted by size, and its repeated joint stays as two entries.
    const ModelVertexSkin expected[4] = {
        {{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}},
        {{1, 0, 0, 0}, {1, 0, 0, 0}},
        // No weight at all: its first joint whole.
        {{0, 0, 0, 0}, {1, 0, 0, 0}},
        {{1, 1, 0, 0}, {0.75f, 0.25f, 0, 0}},
    };
    for (std::size_t v = 0; v < model.vertices.size(); ++v) {
        // Looking the source up by position makes the test independent of the order in which the
        // split leaves the vertices.
        const ModelVertexSkin& want = expected[fileVertexOf(model.vertices[v])];
        const ModelVertexSkin& got = model.skinWeights[v];
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(got.joints[i], want.joints[i]) << "vertex " << v << " joint " << i;
            EXPECT_FLOAT_EQ(got.weights[i], want.weights[i]) << "vertex " << v << " weight " << i;
        }
    }
    // No mesh here has morph targets, and then the list stays empty instead of holding an entry a
    // vertex.
    EXPECT_TRUE(model.morphOf.empty());
}

// Two sets give up to eight joints a vertex, where the model keeps four. The ones of most weight
// stay, and they are scaled to a sum of 1 after the choice.
TEST(Skins, FoldASecondSetIntoTheFourOfMostWeight) {
    ScratchDir dir("torvex-skin-eight");
    SkinDocument skinned;
    GltfDocument& doc = skinned.doc;
    // Each of the second set's joints is 1, given as shorts although the first set has bytes; the
    // two sets need not share a component type.
    const int joints1 = doc.accessor(std::vector<std::uint16_t>(16, 1), unsignedShort, "VEC4", 4);
    // Normalized bytes: 255 is 1; the first set's weights are 2, 1, 0 and 1 + 3 a vertex.
    const int weights1 = doc.accessor(
        std::vector<std::uint8_t>{255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0},
        unsignedByte, "VEC4", 4, true);
    const std::string attributes = skinned.weighted() + ",\"JOINTS_1\":" + std::to_string(joints1) +
                                   ",\"WEIGHTS_1\":" + std::to_string(weights1);
    const ImportedModel model =
        imported(doc.write(dir.path(), skinned.members(attributes, skinned.skin())));
    ASSERT_EQ(model.skinWeights.size(), model.vertices.size());
    for (std::size_t v = 0; v < model.vertices.size(); ++v) {
        const ModelVertexSkin& got = model.skinWeights[v];
        float sum = 0;
        for (const float w : got.weights) sum += w;
        // A vertex that lost a joint must still sum to 1, or it would be pulled towards the origin
        // when drawn.
        EXPECT_NEAR(sum, 1.0f, 1e-6);
        if (fileVertexOf(model.vertices[v]) == 0) {
            // 2, 2 and 1: the largest first, equals in their order.
            EXPECT_EQ(got.joints[0], 0);
            EXPECT_EQ(got.joints[1], 1);
            EXPECT_EQ(got.joints[2], 1);
            EXPECT_FLOAT_EQ(got.weights[0], 0.4f);
            EXPECT_FLOAT_EQ(got.weights[2], 0.2f);
        }
        // Vertex 3 has five weights: 1 and 3 from the first set and three of 1 from the second.
        // One of the ones is dropped, so the 3 is divided by 6 and gives 0.5; divided by the full
        // sum of 7 it would not.
        if (fileVertexOf(model.vertices[v]) == 3) {
            // 3, 1, 1 and 1 of six.
            EXPECT_FLOAT_EQ(got.weights[0], 0.5f);
            EXPECT_EQ(got.joints[0], 1);
        }
    }
}

struct RefusalCase {
    const char* name;
    // Gets the document itself and not just its text, so that a row can add an accessor of its own
    // before it returns the members that name it.
    std::function<std::string(SkinDocument&)> members;
    // The whole failure text, compared word for word.
    const char* reason;
};

// Unlike an animation, a skin at fault refuses the model. Each row changes one thing in an
// otherwise good document, so that the reason given is that of the change.
const RefusalCase refusalCases[] = {
    {"JointPastTheSkin",
     [](SkinDocument& s) {
         // The skin has two joints, numbered 0 and 1, so 2 is the first number past its end.
         const int joints =
             s.doc.accessor(std::vector<std::uint8_t>(16, 2), unsignedByte, "VEC4", 4);
         return s.members(",\"JOINTS_0\":" + std::to_string(joints) +
                              ",\"WEIGHTS_0\":" + std::to_string(s.weights),
                          s.skin());
     },
     "mesh 0's vertices name joint 2; a skin it is drawn with has 2"},
    {"JointsWithoutWeights",
     [](SkinDocument& s) {
         return s.members(",\"JOINTS_0\":" + std::to_string(s.joints), s.skin());
     },
     "a primitive has JOINTS_0 without WEIGHTS_0"},
    {"SkinnedMeshWithoutJoints", [](SkinDocument& s) { return s.members("", s.skin()); },
     "node 1 has a skin, and its mesh gives no JOINTS_0 and WEIGHTS_0"},
    {"JointOutsideTheFile",
     [](SkinDocument& s) { return s.members(s.weighted(), "{\"joints\":[2,9]}"); },
     "skin 0 names node 9 as a joint, which its scene does not have"},
    {"FewerInverseBindMatricesThanJoints",
     [](SkinDocument& s) {
         // One matrix is 16 floats and counts as one element, where the skin's two joints need
         // two.
         const int one = s.doc.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "MAT4");
         return s.members(s.weighted(),
                          "{\"joints\":[2,3],\"inverseBindMatrices\":" + std::to_string(one) + "}");
     },
     "skin 0's inverse bind matrices are not 2 float matrices"},
    {"InverseBindNotFinite",
     [](SkinDocument& s) {
         // Two whole matrices, so the count is right and the test reaches the check for finite
         // numbers, which the one NaN fails.
         std::vector<float> matrices(32, 0);
         matrices[5] = nan;
         const int bad = s.doc.floats(matrices, "MAT4");
         return s.members(s.weighted(),
                          "{\"joints\":[2,3],\"inverseBindMatrices\":" + std::to_string(bad) + "}");
     },
     "skin 0's inverse bind matrices are not all finite numbers"},
    {"WeightsOfBytesNotNormalized",
     [](SkinDocument& s) {
         // The accessor leaves out the normalized flag, so its bytes are plain integers, which
         // glTF does not allow as weights.
         const int weights =
             s.doc.accessor(std::vector<std::uint8_t>(16, 1), unsignedByte, "VEC4", 4);
         return s.members(",\"JOINTS_0\":" + std::to_string(s.joints) +
                              ",\"WEIGHTS_0\":" + std::to_string(weights),
                          s.skin());
     },
     "WEIGHTS_0 that is not four floats, normalized bytes or normalized shorts a vertex"},
    {"NoSuchSkin", [](SkinDocument& s) { return s.members(s.weighted(), ""); },
     "node 1 names skin 0; the file has 0"},
};

class SkinRefusals : public testing::TestWithParam<RefusalCase> {};

// Expects a false result, the exact reason and nothing left in the model.
TEST_P(SkinRefusals, RefuseTheModelWithTheirReason) {
    ScratchDir dir("torvex-skin-refused");
    SkinDocument skinned;
    // Called before the file is written, since a row may add accessors to the document; a file
    // written first would lack them.
    const std::string members = GetParam().members(skinned);
    ImportedModel model;
    LoadFailure failure;
    EXPECT_FALSE(importAt(skinned.doc.write(dir.path(), members), model, failure));
    EXPECT_STREQ(failure.text(), GetParam().reason);
    // A refused import must not hand back vertices it had read before it met the fault.
    EXPECT_TRUE(model.vertices.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SkinRefusals, testing::ValuesIn(refusalCases),
                         testing_support::caseName);

// ---- Morph targets ----

TEST(MorphTargets, GiveEveryVertexItsDeltasMirroredAndTheMeshItsWeights) {
    ScratchDir dir("torvex-morph");
    GltfDocument doc;
    addFold(doc);
    // Each vertex moves by a different amount in z, 1 to 4, so a delta tells which vertex it came
    // from.
    const int positions0 = doc.floats({0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4}, "VEC3");
    const int normals0 = doc.floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}, "VEC3");
    // The second target's positions sparse: vertex 2 alone moves.
    const int sparseIndices = doc.viewOf({2, 0});
    // Twelve bytes hold the one VEC3 that replaces vertex 2's delta.
    std::vector<unsigned char> moved(12);
    const float move[3] = {5, 6, 7};
    std::memcpy(moved.data(), move, 12);
    const int sparseValues = doc.viewOf(moved);
    // Without a base view a sparse accessor counts as zeros, with the listed elements put over
    // them. It still has 4 elements, one a vertex, although just one is stored.
    const int positions1 = doc.rawAccessor(
        "{\"componentType\":5126,\"count\":4,\"type\":\"VEC3\",\"sparse\":{\"count\":1,"
        "\"indices\":{\"bufferView\":" +
        std::to_string(sparseIndices) + ",\"componentType\":5123},\"values\":{\"bufferView\":" +
        std::to_string(sparseValues) + "}}}");
    const std::string members =
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1,"
        "\"targets\":[{\"POSITION\":" +
        std::to_string(positions0) + ",\"NORMAL\":" + std::to_string(normals0) +
        "},{\"POSITION\":" + std::to_string(positions1) +
        "}]}],\"weights\":[0.25,0.5]}],\"nodes\":[{\"mesh\":0}],\"scenes\":[{\"nodes\":[0]}]";
    const ImportedModel model = imported(doc.write(dir.path(), members));
    ASSERT_EQ(model.meshes.size(), 1u);
    EXPECT_EQ(model.meshes[0].morph.targetCount, 2u);
    // Both weights are exact in binary, so the lists can be compared without a tolerance.
    EXPECT_EQ(model.meshes[0].morph.defaultWeights, (std::vector<float>{0.25f, 0.5f}));
    ASSERT_EQ(model.vertices.size(), 6u);
    ASSERT_EQ(model.morphOf.size(), model.vertices.size());
    EXPECT_TRUE(model.skinWeights.empty());
    // The file's normal deltas by file vertex, with z mirrored as it is for positions.
    const float normals[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {1, 1, -1}};
    for (std::size_t v = 0; v < model.vertices.size(); ++v) {
        const int source = fileVertexOf(model.vertices[v]);
        // The index of the vertex's first delta. One delta a target lies there in a row, so target
        // t of this vertex is at first + t.
        const std::uint32_t first = model.morphOf[v];
        ASSERT_NE(first, noMorph);
        // Both targets' deltas must lie inside the list before they are read.
        ASSERT_LE(first + 2, model.morphDeltas.size());
        const ModelMorphDelta& a = model.morphDeltas[first];
        const ModelMorphDelta& b = model.morphDeltas[first + 1];
        // The file's delta is source + 1 along z, mirrored: vertex 2 has 3 in the file and -3
        // here. Both copies of a split vertex must give the same.
        EXPECT_EQ(a.position[2], -float(source + 1)) << v;
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(a.normal[c], normals[source][c]) << v;
            // Neither target gives tangents, and the second gives no normals; what a target leaves
            // out reads as zero.
            EXPECT_EQ(a.tangent[c], 0.0f);
            EXPECT_EQ(b.normal[c], 0.0f);
        }
        // Vertex 2 alone has the sparse delta (5, 6, 7), mirrored to (5, 6, -7); the others stay
        // at zero.
        const float expectedB[3] = {source == 2 ? 5.0f : 0.0f, source == 2 ? 6.0f : 0.0f,
                                    source == 2 ? -7.0f : 0.0f};
        for (int c = 0; c < 3; ++c) EXPECT_EQ(b.position[c], expectedB[c]) << v;
    }
}

// Two meshes share the fold's accessors, one without targets and one with a single target, so the
// list of first deltas covers vertices of both kinds.
TEST(MorphTargets, AMeshWithoutWeightsHasThemAtZeroAndAnotherMeshHasNoDeltas) {
    ScratchDir dir("torvex-morph-zero");
    GltfDocument doc;
    addFold(doc);
    const int positions0 = doc.floats(std::vector<float>(12, 1), "VEC3");
    const std::string members =
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1}]},"
        "{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1,\"targets\":[{"
        "\"POSITION\":" +
        std::to_string(positions0) +
        "}]}]}],\"nodes\":[{\"mesh\":0},{\"mesh\":1}],\"scenes\":[{\"nodes\":[0,1]}]";
    const ImportedModel model = imported(doc.write(dir.path(), members));
    ASSERT_EQ(model.meshes.size(), 2u);
    EXPECT_EQ(model.meshes[0].morph.targetCount, 0u);
    // One target and no weights in the file give a list of one zero, so the weights match the
    // targets in number.
    EXPECT_EQ(model.meshes[1].morph.defaultWeights, (std::vector<float>{0.0f}));
    // Once one mesh has targets, the list has an entry for each vertex of the model, and a vertex
    // without deltas is marked with noMorph.
    ASSERT_EQ(model.morphOf.size(), model.vertices.size());
    std::size_t without = 0;
    for (const std::uint32_t first : model.morphOf) without += first == noMorph ? 1 : 0;
    // The first mesh's six vertices (split at the fold) have none.
    EXPECT_EQ(without, 6u);
}

struct MorphRefusalCase {
    const char* name;
    // Takes two forms. With a comma first it is another primitive; with "]" first it closes the
    // list of primitives and goes on with members of the mesh. The test tells them apart by that
    // first character.
    const char* meshExtra;  // after the first primitive
    const char* targets;    // the first primitive's targets, %d for a delta accessor
    const char* reason;
};

// The numbers in the targets are accessors the test adds after the fold: 2 has four deltas, 3 has
// two, and 4 has four with a NaN among them. They go into the JSON as they are.
const MorphRefusalCase morphRefusals[] = {
    {"TargetCountsDisagree", ",{\"attributes\":{\"POSITION\":0},\"indices\":1}",
     "[{\"POSITION\":2}]", "mesh 0's primitives have 1 and 0 morph targets"},
    {"WeightsForOtherTargets", "],\"weights\":[1,2,3]", "[{\"POSITION\":2}]",
     "mesh 0 has 3 weights for its 1 morph targets"},
    {"DeltasOfOtherCount", "", "[{\"POSITION\":3}]",
     "morph target 0 has 2 elements; its primitive has 4 vertices"},
    {"DeltaNotFinite", "", "[{\"NORMAL\":4}]", "a morph target delta that is not a finite number"},
};

class MorphRefusals : public testing::TestWithParam<MorphRefusalCase> {};

TEST_P(MorphRefusals, RefuseTheModelWithTheirReason) {
    const MorphRefusalCase& c = GetParam();
    ScratchDir dir("torvex-morph-refused");
    GltfDocument doc;
    addFold(doc);
    // The order of these three calls makes them accessors 2, 3 and 4, the numbers the table uses.
    doc.floats(std::vector<float>(12, 1), "VEC3");
    doc.floats(std::vector<float>(6, 1), "VEC3");
    doc.floats({0, 0, 0, nan, 0, 0, 0, 0, 0, 0, 0, 0}, "VEC3");
    std::string meshExtra = c.meshExtra;
    // rfind from position 0 finds "]" only at the very start, so this asks whether the text begins
    // with it. If it does not, it is empty or a further primitive and goes inside the list.
    std::string primitives =
        "{\"attributes\":{\"POSITION\":0},\"indices\":1,\"targets\":" + std::string(c.targets) +
        "}" + (meshExtra.rfind("]", 0) == 0 ? "" : meshExtra);
    // Drops the leading "]", as the line below writes that bracket itself. The weights row leaves
    // ,"weights":[1,2,3], which lands behind the list as a member of the mesh.
    std::string tail = meshExtra.rfind("]", 0) == 0 ? meshExtra.substr(1) : "";
    const std::string members = "\"meshes\":[{\"primitives\":[" + primitives + "]" + tail +
                                "}],\"nodes\":[{\"mesh\":0}],\"scenes\":[{\"nodes\":[0]}]";
    ImportedModel model;
    LoadFailure failure;
    EXPECT_FALSE(importAt(doc.write(dir.path(), members), model, failure));
    EXPECT_STREQ(failure.text(), c.reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, MorphRefusals, testing::ValuesIn(morphRefusals),
                         testing_support::caseName);

// ---- Cameras and lights ----

TEST(CamerasAndLights, AreReadWithTheNodesThatHoldThem) {
    ScratchDir dir("torvex-cameras");
    GltfDocument doc;
    addFold(doc);
    // The lights stand in a list at the top of the file and a node names one by its index, as
    // nodes do with cameras. Node 3 holds the faulty camera 2 and the good light 1, so losing one
    // must not take the other.
    const std::string members =
        "\"extensionsUsed\":[\"KHR_lights_punctual\"],"
        "\"extensions\":{\"KHR_lights_punctual\":{\"lights\":["
        "{\"type\":\"directional\",\"color\":[1,0.5,0.25],\"intensity\":3},"
        "{\"type\":\"spot\",\"intensity\":40,\"range\":9,\"spot\":{\"innerConeAngle\":0.1,"
        "\"outerConeAngle\":0.5}},{\"type\":\"spot\",\"spot\":{\"innerConeAngle\":0.9,"
        "\"outerConeAngle\":0.5}}]}},"
        "\"cameras\":[{\"name\":\"wide\",\"type\":\"perspective\",\"perspective\":{\"yfov\":1.2,"
        "\"aspectRatio\":1.5,\"znear\":0.05,\"zfar\":100}},{\"type\":\"orthographic\","
        "\"orthographic\":{\"xmag\":-2,\"ymag\":3,\"znear\":0,\"zfar\":50}},"
        "{\"type\":\"perspective\",\"perspective\":{\"yfov\":0,\"znear\":1}}],"
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1}]}],"
        "\"nodes\":[{\"mesh\":0,\"children\":[1,2,3]},{\"camera\":0},"
        "{\"camera\":1,\"extensions\":{\"KHR_lights_punctual\":{\"light\":0}}},"
        "{\"camera\":2,\"extensions\":{\"KHR_lights_punctual\":{\"light\":1}},\"children\":[4]},"
        "{\"extensions\":{\"KHR_lights_punctual\":{\"light\":2}}}],"
        "\"scenes\":[{\"nodes\":[0]}]";
    ImportedModel model;
    LoadFailure failure;
    ASSERT_TRUE(importAt(doc.write(dir.path(), members), model, failure)) << failure.text();
    // Two of three: the camera whose field of view is 0 is left out.
    ASSERT_EQ(model.cameras.size(), 2u);
    const ModelCamera& wide = model.cameras[0];
    EXPECT_EQ(wide.name, "wide");
    EXPECT_EQ(wide.node, 1);
    EXPECT_FALSE(wide.orthographic);
    EXPECT_FLOAT_EQ(wide.yfov, 1.2f);
    EXPECT_FLOAT_EQ(wide.aspect, 1.5f);
    EXPECT_FLOAT_EQ(wide.znear, 0.05f);
    EXPECT_FLOAT_EQ(wide.zfar, 100.0f);
    const ModelCamera& flat = model.cameras[1];
    EXPECT_EQ(flat.node, 2);
    EXPECT_TRUE(flat.orthographic);
    // The file has -2; the model keeps the magnitude.
    EXPECT_EQ(flat.xmag, 2.0f);
    EXPECT_EQ(flat.ymag, 3.0f);
    EXPECT_EQ(flat.zfar, 50.0f);
    ASSERT_EQ(model.lights.size(), 2u);
    EXPECT_EQ(model.lights[0].kind, ModelLight::Kind::directional);
    EXPECT_EQ(model.lights[0].node, 2);
    EXPECT_EQ(model.lights[0].colour[1], 0.5f);
    EXPECT_EQ(model.lights[0].intensity, 3.0f);
    EXPECT_EQ(model.lights[1].kind, ModelLight::Kind::spot);
    // The light on the node whose camera was left out.
    EXPECT_EQ(model.lights[1].node, 3);
    EXPECT_EQ(model.lights[1].range, 9.0f);
    EXPECT_FLOAT_EQ(model.lights[1].innerCone, 0.1f);
    EXPECT_FLOAT_EQ(model.lights[1].outerCone, 0.5f);
    // A camera of no field of view and a spot whose inner cone is past its outer: one line each.
    ASSERT_EQ(model.warnings.lines().size(), 2u);
    // The numbers in the warnings are places in the file's own lists, by which the author of a
    // model can find them.
    EXPECT_EQ(model.warnings.lines()[0],
              "camera 2 left out: its type, field of view or planes are none a camera can have");
    EXPECT_EQ(model.warnings.lines()[1],
              "light 2 left out: its type, colour, intensity, range or cone is none a light can "
              "have");
}

// A file may list extensions a reader must know. Lights are among those known here; animation
// pointers are not, and the refusal says what to do about it.
TEST(CamerasAndLights, AFileRequiringLightsIsReadAndOneRequiringPointersIsRefused) {
    ScratchDir dir("torvex-lights-required");
    GltfDocument doc;
    addFold(doc);
    const std::string mesh =
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1}]}],"
        "\"nodes\":[{\"mesh\":0}],\"scenes\":[{\"nodes\":[0]}]";
    ImportedModel model;
    LoadFailure failure;
    EXPECT_TRUE(importAt(doc.write(dir.path(),
                                   "\"extensionsRequired\":[\"KHR_lights_punctual\"],"
                                   "\"extensionsUsed\":[\"KHR_lights_punctual\"]," +
                                       mesh),
                         model, failure))
        << failure.text();
    // The same plain mesh, without a single animation: being named in the required list is enough
    // for the refusal.
    EXPECT_FALSE(importAt(doc.write(dir.path(),
                                    "\"extensionsRequired\":[\"KHR_animation_pointer\"],"
                                    "\"extensionsUsed\":[\"KHR_animation_pointer\"]," +
                                        mesh),
                          model, failure));
    EXPECT_STREQ(failure.text(),
                 "its animations move properties through KHR_animation_pointer, which this "
                 "program does not play; export them as node animations");
}

// ---- The finishing steps ----

TEST(MotionFinished, TurnedUprightEverythingNamingANodeFollowsIt) {
    ScratchDir dir("torvex-motion-upright");
    SkinDocument skinned;
    GltfDocument& doc = skinned.doc;
    // One key is enough, since this test looks at the channel's node and not at its values.
    const int times = doc.floats({0}, "SCALAR");
    const int values = doc.floats({1, 1, 1}, "VEC3");
    const std::string members =
        skinned.members(skinned.weighted(), skinned.skin()) +
        ",\"cameras\":[{\"type\":\"perspective\",\"perspective\":{\"yfov\":1,\"znear\":1}}],"
        "\"animations\":[{\"samplers\":[{\"input\":" +
        std::to_string(times) + ",\"output\":" + std::to_string(values) +
        "}],\"channels\":[{\"sampler\":0,\"target\":{\"node\":3,\"path\":\"scale\"}}]}]";
    // The camera on the joint the animation moves.
    std::string withCamera = members;
    // The text searched for must match what SkinDocument::members writes for node 3, letter for
    // letter. If it is changed there and not here, find gives npos and replace throws.
    withCamera.replace(withCamera.find("{\"translation\":[0,1,0]}"),
                       std::string("{\"translation\":[0,1,0]}").size(),
                       "{\"translation\":[0,1,0],\"camera\":0}");
    ImportOptions options;
    // The up axis is given outright, as the test needs the turn to take place.
    options.upGiven = true;
    options.up = UpAxis::plusZ;
    ImportedModel model;
    LoadFailure failure;
    const fs::path path = doc.write(dir.path(), withCamera);
    ASSERT_TRUE(importModel(path.string().c_str(), options, model, failure)) << failure.text();
    // A new root above the file's: the joints 3 and 4, the skinned node 1.
    ASSERT_EQ(model.nodes.size(), 5u);
    // The file's node 1 came first in the model as node 0, and the new root makes it node 1.
    EXPECT_EQ(model.nodes[1].skin, 0);
    EXPECT_EQ(model.skins[0].joints, (std::vector<int>{3, 4}));
    ASSERT_EQ(model.animations.size(), 1u);
    // The file's node 3 was also the model's 3 and is now 4; the camera on the same node must
    // agree with the channel.
    EXPECT_EQ(model.animations[0].channels[0].node, 4);
    ASSERT_EQ(model.cameras.size(), 1u);
    EXPECT_EQ(model.cameras[0].node, 4);
    LoadFailure recheck;
    // The finished model goes through the check once more, which would find a number that no
    // longer fits its list.
    EXPECT_TRUE(checkModel(model, recheck)) << recheck.text();
}

TEST(MotionFinished, ChecksRefuseMotionOutOfStep) {
    ScratchDir dir("torvex-motion-checks");
    SkinDocument skinned;
    // Imported once and copied for each break, so each starts from the same good model.
    ImportedModel good = imported(
        skinned.doc.write(dir.path(), skinned.members(skinned.weighted(), skinned.skin())));
    // Each entry is one change and a part of the message it must bring. The changes leave the rest
    // consistent, so that the check meant is the one that speaks.
    const std::vector<std::pair<std::function<void(ImportedModel&)>, const char*>> breaks = {
        {[](ImportedModel& m) { m.skinWeights.pop_back(); }, "6 vertices, 5 with joints"},
        {[](ImportedModel& m) { m.skins[0].joints[1] = 40; }, "skin 0 names node 40"},
        {[](ImportedModel& m) { m.skins[0].inverseBind.pop_back(); },
         "skin 0 has 2 joints and 1 inverse bind matrices"},
        {[](ImportedModel& m) { m.nodes[0].skin = 3; }, "node 0 names skin 3"},
        {[](ImportedModel& m) { m.skinWeights[2].joints[3] = 7; },
         "mesh 0's vertices name joint 7"},
        {[](ImportedModel& m) { m.meshes[0].morph.targetCount = 1; }, "mesh 0 has 0 morph weights"},
        {[](ImportedModel& m) {
             // The target count and the list of weights agree here, so the check gets past them
             // and meets the vertices, which have no deltas.
             m.meshes[0].morph = {1, {0.0f}};
         },
         "mesh 0 has 1 morph targets, and a vertex without its deltas"},
        {[](ImportedModel& m) {
             // Two keys, a width of 3 and 6 values fit together; only the times, 1 and then 0, are
             // out of order.
             ModelAnimation animation;
             animation.samplers.push_back(
                 {AnimationSampler::Interpolation::linear, 3, {1, 0}, std::vector<float>(6, 0)});
             animation.channels.push_back({AnimationChannel::Path::translation, 0, 0});
             m.animations.push_back(animation);
         },
         "animation 0 has a sampler whose keys are not what it needs"},
        {[](ImportedModel& m) {
             // The sampler is sound on its own, with one key of three numbers. The fault is the
             // channel, which moves a rotation and needs a width of 4.
             ModelAnimation animation;
             animation.samplers.push_back(
                 {AnimationSampler::Interpolation::linear, 3, {0}, std::vector<float>(3, 0)});
             animation.channels.push_back({AnimationChannel::Path::rotation, 0, 0});
             m.animations.push_back(animation);
         },
         "animation 0 has a channel that moves nothing there is"},
        {[](ImportedModel& m) { m.lights.push_back(ModelLight{}); }, "a light on node -1"},
    };
    LoadFailure failure;
    // The untouched model must pass first, or the refusals below would prove nothing about the
    // changes.
    ASSERT_TRUE(checkModel(good, failure)) << failure.text();
    for (const auto& [breakIt, reason] : breaks) {
        // A fresh copy each time, so that one break is not still there when the next is tried.
        ImportedModel model = good;
        breakIt(model);
        LoadFailure why;
        EXPECT_FALSE(checkModel(model, why)) << reason;
        // Looks for the reason inside the text, as the table holds a part of the message and not
        // always the whole.
        EXPECT_NE(std::string(why.text()).find(reason), std::string::npos)
            << why.text() << " / " << reason;
    }
}

}  // namespace
