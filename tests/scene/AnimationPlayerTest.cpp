// The animation player against values worked out by hand: each interpolation at chosen
// times, before the first key and after the last, looping, rotations by the shorter arc, the
// nodes' worlds through their parents, a two-joint skin's joint matrices and morph weights.
#include "scene/AnimationPlayer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "math/MatrixBuilders.h"

namespace {

using Interpolation = AnimationSampler::Interpolation;
using Path = AnimationChannel::Path;

std::array<double, 3> placed(std::array<double, 3> p, const Mat4& m) {
    std::array<double, 3> out{};
    for (int c = 0; c < 3; ++c)
        out[c] = p[0] * m.m[c] + p[1] * m.m[4 + c] + p[2] * m.m[8 + c] + m.m[12 + c];
    return out;
}

void expectNear(const std::array<double, 3>& got, const std::array<double, 3>& wanted) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], wanted[c], 1e-5) << "component " << c;
}

std::array<double, 3> translationOf(const Mat4& m) {
    return {m.m[12], m.m[13], m.m[14]};
}

ModelNode partsNode(int parent, std::array<float, 3> translation = {0, 0, 0}) {
    ModelNode node;
    node.parent = parent;
    node.hasTransformParts = true;
    for (int i = 0; i < 3; ++i) node.transformParts.translation[i] = translation[i];
    node.local = translation == std::array<float, 3>{0, 0, 0}
                     ? identity()
                     : ::translation({translation[0], translation[1], translation[2]});
    return node;
}

AnimationSampler samplerOf(Interpolation interpolation, std::uint32_t width,
                           std::vector<float> times, std::vector<float> values) {
    AnimationSampler sampler;
    sampler.interpolation = interpolation;
    sampler.width = width;
    sampler.times = std::move(times);
    sampler.values = std::move(values);
    return sampler;
}

// One node whose translation moves from (0, 0, 0) at 1 s to (4, 8, -2) at 3 s, in an
// animation four seconds long (a scale that stays at 1 runs to the end).
ImportedModel movingNode(Interpolation interpolation) {
    ImportedModel model;
    model.nodes.push_back(partsNode(-1));
    ModelAnimation animation;
    animation.duration = 4.0f;
    if (interpolation == Interpolation::cubicSpline) {
        // In-tangent, value, out-tangent a key; the 9s are tangents no time between the keys
        // reaches.
        animation.samplers.push_back(samplerOf(interpolation, 3, {1, 3},
                                               {9, 9, 9, 0, 0, 0, 1, 0, 0,  //
                                                0, 2, 0, 4, 8, -2, 9, 9, 9}));
    } else {
        animation.samplers.push_back(samplerOf(interpolation, 3, {1, 3}, {0, 0, 0, 4, 8, -2}));
    }
    animation.samplers.push_back(samplerOf(Interpolation::linear, 3, {0, 4}, {1, 1, 1, 1, 1, 1}));
    animation.channels.push_back({Path::translation, 0, 0});
    animation.channels.push_back({Path::scale, 0, 1});
    model.animations.push_back(std::move(animation));
    return model;
}

TEST(AnimationPlayer, EachInterpolationGivesTheValuesWorkedOutByHand) {
    struct Case {
        const char* name;
        Interpolation interpolation;
        double seconds;
        std::array<double, 3> translation;
    };
    const Case cases[] = {
        {"step before the first key", Interpolation::step, 0.5, {0, 0, 0}},
        {"step between the keys holds the first", Interpolation::step, 2.9, {0, 0, 0}},
        {"step at the second key", Interpolation::step, 3.0, {4, 8, -2}},
        {"linear halfway", Interpolation::linear, 2.0, {2, 4, -1}},
        {"linear a quarter of the way", Interpolation::linear, 1.5, {1, 2, -0.5}},
        {"linear after the last key", Interpolation::linear, 3.5, {4, 8, -2}},
        // s = 0.5 over an interval of 2: 0.5 v0 + 0.125 * 2 * out0 + 0.5 v1 - 0.125 * 2 * in1.
        {"cubic halfway", Interpolation::cubicSpline, 2.0, {2.25, 3.5, -1}},
        // s = 0.25: h00 = 27/32, h10 = 9/64, h01 = 5/32, h11 = -3/64.
        {"cubic a quarter of the way",
         Interpolation::cubicSpline,
         1.5,
         {0.28125 + 0.625, 1.25 - 0.1875, -0.3125}},
        {"cubic before the first key is its value", Interpolation::cubicSpline, 0.25, {0, 0, 0}},
        {"cubic after the last key is its value", Interpolation::cubicSpline, 3.75, {4, 8, -2}},
        {"looped past the end", Interpolation::linear, 4.0 * 3 + 2.0, {2, 4, -1}},
        {"looped before the start", Interpolation::linear, -2.0, {2, 4, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedModel model = movingNode(c.interpolation);
        AnimationPlayer player;
        player.take(model);
        player.poseAt(c.seconds);
        expectNear(translationOf(player.nodeWorlds()[0]), c.translation);
    }
}

// Two keys at one time are a jump: from that time on the later one holds.
TEST(AnimationPlayer, TwoKeysAtOneTimeJump) {
    ImportedModel model;
    model.nodes.push_back(partsNode(-1));
    ModelAnimation animation;
    animation.duration = 2.0f;
    animation.samplers.push_back(
        samplerOf(Interpolation::linear, 3, {0, 1, 1, 2}, {0, 0, 0, 1, 0, 0, 5, 0, 0, 6, 0, 0}));
    animation.channels.push_back({Path::translation, 0, 0});
    model.animations.push_back(std::move(animation));
    AnimationPlayer player;
    player.take(model);
    const double times[] = {0.5, 0.999, 1.0, 1.5};
    const double wanted[] = {0.5, 0.999, 5.0, 5.5};
    for (int i = 0; i < 4; ++i) {
        player.poseAt(times[i]);
        EXPECT_NEAR(player.nodeWorlds()[0].m[12], wanted[i], 1e-5) << "at " << times[i];
    }
}

// Where x goes under the node's rotation: the world's first row.
std::array<double, 3> xAxisOf(const Mat4& m) {
    return {m.m[0], m.m[1], m.m[2]};
}

TEST(AnimationPlayer, RotationsTakeTheShorterArcAndStayUnit) {
    const float h = 0.70710678f;
    struct Case {
        const char* name;
        Interpolation interpolation;
        std::vector<float> values;
        double seconds;
        std::array<double, 3> xAxis;
    };
    const Case cases[] = {
        // From no turn to a quarter turn about y written as its negation: the shorter arc
        // passes an eighth turn halfway, not three eighths the other way.
        {"linear by the shorter arc",
         Interpolation::linear,
         {0, 0, 0, 1, 0, -h, 0, -h},
         1.0,
         {h, 0, -h}},
        {"linear, a quarter of a quarter turn",
         Interpolation::linear,
         {0, 0, 0, 1, 0, h, 0, h},
         0.5,
         {std::cos(std::numbers::pi / 8), 0, -std::sin(std::numbers::pi / 8)}},
        {"step holds the first", Interpolation::step, {0, 0, 0, 1, 0, h, 0, h}, 1.0, {1, 0, 0}},
        // No tangents: the cubic's halfway is the plain mean (0, h/2, 0, (1 + h)/2), of length
        // below 1, made unit: a turn of 45 degrees about y.
        {"cubic made unit",
         Interpolation::cubicSpline,
         {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, h, 0, h, 0, 0, 0, 0},
         1.0,
         {h, 0, -h}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportedModel model;
        model.nodes.push_back(partsNode(-1));
        ModelAnimation animation;
        animation.duration = 2.0f;
        animation.samplers.push_back(samplerOf(c.interpolation, 4, {0, 2}, c.values));
        animation.channels.push_back({Path::rotation, 0, 0});
        model.animations.push_back(std::move(animation));
        AnimationPlayer player;
        player.take(model);
        player.poseAt(c.seconds);
        const Mat4& world = player.nodeWorlds()[0];
        expectNear(xAxisOf(world), c.xAxis);
        // Unit: no row of the rotation is stretched.
        for (int row = 0; row < 3; ++row) {
            const double length =
                std::hypot(world.m[4 * row], world.m[4 * row + 1], world.m[4 * row + 2]);
            EXPECT_NEAR(length, 1.0, 1e-5) << "row " << row;
        }
    }
}

// A shoulder at (2, 0, 0) and an elbow a unit above it, bound where they stand; the elbow
// turns a quarter about z over two seconds. A vertex a unit above the elbow swings to its left.
ImportedModel twoJointArm() {
    ImportedModel model;
    model.nodes.push_back(partsNode(-1, {2, 0, 0}));
    model.nodes.push_back(partsNode(0, {0, 1, 0}));
    ModelSkin skin;
    skin.joints = {0, 1};
    skin.inverseBind = {translation({-2, 0, 0}), translation({-2, -1, 0})};
    model.skins.push_back(skin);
    ModelAnimation animation;
    animation.name = "bend";
    animation.duration = 2.0f;
    const float h = 0.70710678f;
    animation.samplers.push_back(
        samplerOf(Interpolation::linear, 4, {0, 2}, {0, 0, 0, 1, 0, 0, h, h}));
    animation.channels.push_back({Path::rotation, 1, 0});
    model.animations.push_back(std::move(animation));
    return model;
}

TEST(AnimationPlayer, ASkinsJointMatricesFollowItsJoints) {
    ImportedModel model = twoJointArm();
    AnimationPlayer player;
    player.take(model);
    EXPECT_TRUE(model.animations.empty()) << "moved out";
    EXPECT_TRUE(model.skins.empty()) << "moved out";
    ASSERT_EQ(player.skinCount(), 1u);
    ASSERT_EQ(player.animationCount(), 1u);
    EXPECT_EQ(player.animationName(0), "bend");
    EXPECT_EQ(player.chosen(), 0) << "the first is chosen at once";
    EXPECT_TRUE(player.moves());

    // At the start the bind pose: every joint matrix leaves a vertex where it is.
    player.poseAt(0.0);
    ASSERT_EQ(player.jointMatrices(0).size(), 2u);
    for (const Mat4& joint : player.jointMatrices(0))
        expectNear(placed({2, 2, 0}, joint), {2, 2, 0});

    player.poseAt(2.0 - 1e-9);
    expectNear(placed({2, 2, 0}, player.jointMatrices(0)[0]), {2, 2, 0});
    expectNear(placed({2, 2, 0}, player.jointMatrices(0)[1]), {1, 1, 0});
    // The elbow's world goes through its parent's: it stands at (2, 1, 0), turned.
    expectNear(translationOf(player.nodeWorlds()[1]), {2, 1, 0});
    expectNear(xAxisOf(player.nodeWorlds()[1]), {0, 1, 0});

    // Halfway, an eighth of a turn: the vertex a unit along the turned arm.
    player.poseAt(1.0);
    const double h = std::sqrt(0.5);
    expectNear(placed({2, 2, 0}, player.jointMatrices(0)[1]), {2 - h, 1 + h, 0});
}

TEST(AnimationPlayer, NoAnimationIsTheRestPose) {
    ImportedModel model = twoJointArm();
    // A node left as its file gave it keeps its matrix bit for bit, whatever its parts say.
    model.nodes[0].local.m[0] = 0.5f;
    const Mat4 shoulder = model.nodes[0].local;
    AnimationPlayer player;
    player.take(model);
    player.poseAt(1.0);
    EXPECT_EQ(std::memcmp(&player.nodeWorlds()[0], &shoulder, sizeof shoulder), 0);

    struct Choice {
        int which;
        int chosen;
        bool moves;
    };
    const Choice choices[] = {
        {AnimationPlayer::noAnimation, AnimationPlayer::noAnimation, false},
        {7, AnimationPlayer::noAnimation, false},
        {AnimationPlayer::allAnimations, AnimationPlayer::allAnimations, true},
        {0, 0, true}};
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.which);
        player.choose(choice.which);
        EXPECT_EQ(player.chosen(), choice.chosen);
        EXPECT_EQ(player.moves(), choice.moves);
        // Chosen, the rest pose until the next poseAt.
        expectNear(xAxisOf(player.nodeWorlds()[1]), {0.5, 0, 0});
        player.poseAt(1.5);
        const double turned = player.nodeWorlds()[1].m[1];
        if (choice.moves) {
            EXPECT_GT(turned, 0.3);
        } else {
            EXPECT_EQ(turned, 0.0);
        }
    }

    ImportedModel still;
    still.nodes.push_back(partsNode(-1));
    AnimationPlayer stillPlayer;
    stillPlayer.take(still);
    EXPECT_EQ(stillPlayer.chosen(), AnimationPlayer::noAnimation);
    EXPECT_FALSE(stillPlayer.moves());
    stillPlayer.choose(AnimationPlayer::allAnimations);
    EXPECT_EQ(stillPlayer.chosen(), AnimationPlayer::noAnimation);
    EXPECT_FALSE(stillPlayer.moves());
}

// A mesh of two targets whose default weights are (0.75, 0); its node's weights move from
// (0, 0) to (1, 0.5) over two seconds.
TEST(AnimationPlayer, MorphWeightsComeFromTheAnimationElseTheMeshDefaults) {
    ImportedModel model;
    ModelMesh mesh;
    mesh.morph.targetCount = 2;
    mesh.morph.defaultWeights = {0.75f, 0.0f};
    model.meshes.push_back(ModelMesh{});
    model.meshes.push_back(mesh);
    // The weights move on a node whose file gave a matrix too.
    ModelNode node;
    node.mesh = 1;
    model.nodes.push_back(node);
    ModelAnimation animation;
    animation.duration = 2.0f;
    animation.samplers.push_back(samplerOf(Interpolation::linear, 2, {0, 2}, {0, 0, 1, 0.5f}));
    animation.channels.push_back({Path::weights, 0, 0});
    model.animations.push_back(std::move(animation));
    AnimationPlayer player;
    player.take(model);
    EXPECT_TRUE(player.morphWeights(0).empty());
    player.poseAt(0.5);
    ASSERT_EQ(player.morphWeights(1).size(), 2u);
    EXPECT_NEAR(player.morphWeights(1)[0], 0.25, 1e-6);
    EXPECT_NEAR(player.morphWeights(1)[1], 0.125, 1e-6);
    player.choose(AnimationPlayer::noAnimation);
    player.poseAt(0.5);
    EXPECT_EQ(player.morphWeights(1), (std::vector<float>{0.75f, 0.0f}));
}

// All at once: each animation moves its own channels, looped over the longest.
TEST(AnimationPlayer, AllAnimationsLoopOverTheLongest) {
    ImportedModel model;
    model.nodes.push_back(partsNode(-1));
    model.nodes.push_back(partsNode(-1));
    for (int a = 0; a < 2; ++a) {
        ModelAnimation animation;
        animation.duration = a == 0 ? 1.0f : 4.0f;
        animation.samplers.push_back(samplerOf(Interpolation::linear, 3, {0, animation.duration},
                                               {0, 0, 0, animation.duration, 0, 0}));
        animation.channels.push_back({Path::translation, a, 0});
        model.animations.push_back(std::move(animation));
    }
    AnimationPlayer player;
    player.take(model);
    player.choose(AnimationPlayer::allAnimations);
    player.poseAt(4.0 + 2.5);
    EXPECT_NEAR(player.nodeWorlds()[0].m[12], 1.0, 1e-6) << "the short one held at its end";
    EXPECT_NEAR(player.nodeWorlds()[1].m[12], 2.5, 1e-6);
}

}  // namespace
