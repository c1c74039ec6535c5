// Models that move, drawn by the viewer's shading: a skinned bar bends at its joint as its
// animation turns it, a morphed square moves with its weights, a node moved by an animation
// goes where the pose puts it, and a model that moves nothing keeps the plain program.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/ShadedScene.h"

using namespace testing_support;

namespace {

using Interpolation = AnimationSampler::Interpolation;
using Path = AnimationChannel::Path;

// The half-width of what the lens sees at depth 0, three units ahead through 45 degrees.
const double seenHalf = 3.0 * std::tan(0.78539816 / 2);

class ShadedMotion : public ShadedScene {
protected:
    // Whether the model's point (x, y) at depth 0 is drawn: apart from the black behind it.
    static bool litAt(const FramePixels& frame, double x, double y) {
        const std::array<int, 3> p = at(frame, 0.5 + x / (2 * seenHalf), 0.5 - y / (2 * seenHalf));
        return p[0] + p[1] + p[2] > 60;
    }
};

ModelMaterial unlitWhite() {
    ModelMaterial material;
    material.unlit = true;
    material.doubleSided = true;
    return material;
}

// A rectangle from (left, bottom) to (right, top) at depth 0, facing the viewer, its corners'
// skins and first morph moves as given.
void addRectangle(ImportedModel& model, float left, float bottom, float right, float top,
                  ModelVertexSkin skin = {{0, 0, 0, 0}, {1, 0, 0, 0}}) {
    const std::uint32_t first = static_cast<std::uint32_t>(model.vertices.size());
    const float corners[4][2] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
    for (const auto& c : corners) {
        ModelVertex v{};
        v.x = c[0];
        v.y = c[1];
        v.nz = -1.0f;
        model.vertices.push_back(v);
        model.skinWeights.push_back(skin);
    }
    const std::uint32_t firstIndex = static_cast<std::uint32_t>(model.indices.size());
    for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) model.indices.push_back(first + i);
    model.parts.push_back({.firstIndex = firstIndex, .indexCount = 6, .material = 0});
}

ModelNode partsNode(int parent, float x, float y) {
    ModelNode node;
    node.parent = parent;
    node.hasTransformParts = true;
    node.transformParts.translation[0] = x;
    node.transformParts.translation[1] = y;
    node.local = translation({x, y, 0.0f});
    return node;
}

// An upright bar from y = -1 to 1, its lower half bound to a hip at (0, -1) and its upper half
// to a knee at (0, 0); over a second the knee turns a quarter about z, swinging the upper half
// to the left, and holds there to the animation's end at two seconds. The node that draws the
// bar stands far off to the right: a skinned node's own place is not used.
ImportedModel skinnedBar() {
    ImportedModel model;
    model.materials.push_back(unlitWhite());
    addRectangle(model, -0.2f, -1.0f, 0.2f, 0.0f, {{0, 0, 0, 0}, {1, 0, 0, 0}});
    addRectangle(model, -0.2f, 0.0f, 0.2f, 1.0f, {{1, 0, 0, 0}, {1, 0, 0, 0}});
    model.meshes.push_back({.firstPart = 0, .partCount = 2, .morph = {}});
    model.nodes.push_back(partsNode(-1, 0.0f, -1.0f));
    model.nodes.push_back(partsNode(0, 0.0f, 1.0f));
    ModelNode drawn = partsNode(-1, 5.0f, 0.0f);
    drawn.mesh = 0;
    drawn.skin = 0;
    model.nodes.push_back(drawn);
    ModelSkin skin;
    skin.joints = {0, 1};
    skin.inverseBind = {translation({0.0f, 1.0f, 0.0f}), identity()};
    model.skins.push_back(skin);
    ModelAnimation bend;
    bend.duration = 2.0f;
    const float h = 0.70710678f;
    bend.samplers.push_back({Interpolation::linear, 4, {0, 1}, {0, 0, 0, 1, 0, 0, h, h}});
    bend.channels.push_back({Path::rotation, 1, 0});
    model.animations.push_back(std::move(bend));
    return model;
}

TEST_F(ShadedMotion, ASkinnedBarBendsAtItsJointAsItsAnimationTurnsIt) {
    std::unique_ptr<Model> bar = upload(skinnedBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->getMotion().skins);
    EXPECT_FALSE(bar->getMotion().morphs);
    EXPECT_TRUE(bar->animates());

    // The first frame, before any pose, is the animation at time 0: straight.
    const FramePixels straight = drawUploaded(*bar);
    EXPECT_TRUE(litAt(straight, 0.0, 0.7)) << "the upper half stands up";
    EXPECT_TRUE(litAt(straight, 0.0, -0.5)) << "the lower half";
    EXPECT_FALSE(litAt(straight, -0.6, 0.0));

    bar->poseAt(1.5);
    const FramePixels bent = drawUploaded(*bar);
    EXPECT_FALSE(litAt(bent, 0.0, 0.7)) << "the upper half has left";
    EXPECT_TRUE(litAt(bent, -0.6, 0.0)) << "to the left";
    EXPECT_FALSE(litAt(bent, 0.6, 0.0)) << "not to the right";
    EXPECT_TRUE(litAt(bent, 0.0, -0.5)) << "the lower half stays";

    // Back at the start, and in the rest pose once no animation plays.
    bar->poseAt(2.0);
    EXPECT_TRUE(litAt(drawUploaded(*bar), 0.0, 0.7)) << "looped to time 0";
    bar->poseAt(1.5);
    bar->chooseAnimation(AnimationPlayer::noAnimation);
    EXPECT_FALSE(bar->animates());
    EXPECT_TRUE(litAt(drawUploaded(*bar), 0.0, 0.7)) << "the rest pose";
}

// A square of side 1 about the centre whose first target moves it right by 0.8 and second
// up by 0.8; the weights go from none to the second alone at one second and to the first
// alone at two, the animation lasting three.
ImportedModel morphedSquare() {
    ImportedModel model;
    model.materials.push_back(unlitWhite());
    addRectangle(model, -0.5f, -0.5f, 0.5f, 0.5f);
    model.skinWeights.clear();
    ModelMesh mesh{.firstPart = 0, .partCount = 1, .morph = {}};
    mesh.morph.targetCount = 2;
    mesh.morph.defaultWeights = {0.0f, 0.0f};
    model.meshes.push_back(mesh);
    for (std::uint32_t v = 0; v < 4; ++v) {
        model.morphOf.push_back(2 * v);
        model.morphDeltas.push_back({{0.8f, 0, 0}, {0, 0, 0}, {0, 0, 0}});
        model.morphDeltas.push_back({{0, 0.8f, 0}, {0, 0, 0}, {0, 0, 0}});
    }
    ModelNode node;
    node.mesh = 0;
    model.nodes.push_back(node);
    ModelAnimation weights;
    weights.duration = 3.0f;
    weights.samplers.push_back({Interpolation::step, 2, {0, 1, 2}, {0, 0, 0, 1, 1, 0}});
    weights.channels.push_back({Path::weights, 0, 0});
    model.animations.push_back(std::move(weights));
    return model;
}

TEST_F(ShadedMotion, AMorphedSquareMovesWithItsWeights) {
    std::unique_ptr<Model> square = upload(morphedSquare());
    ASSERT_NE(square, nullptr);
    EXPECT_TRUE(square->getMotion().morphs);
    EXPECT_FALSE(square->getMotion().skins);
    struct Pose {
        double seconds;
        double x, y;  // where the square's centre is
    };
    const Pose poses[] = {{0.5, 0, 0}, {1.5, 0, 0.8}, {2.5, 0.8, 0}, {3.5, 0, 0}};
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.seconds);
        square->poseAt(pose.seconds);
        const FramePixels frame = drawUploaded(*square);
        EXPECT_TRUE(litAt(frame, pose.x, pose.y));
        EXPECT_TRUE(litAt(frame, pose.x + 0.4, pose.y + 0.4));
        EXPECT_FALSE(litAt(frame, pose.x - 0.6, pose.y)) << "nothing left of it";
        EXPECT_FALSE(litAt(frame, pose.x, pose.y - 0.6)) << "nothing below it";
    }
}

// Moved by an animation alone, a node needs nothing of the GPU's bending: the plain program
// draws it where the pose puts it. A model that does not move at all stays as it was.
TEST_F(ShadedMotion, ANodeMovedByItsAnimationKeepsThePlainProgram) {
    ImportedModel model;
    model.materials.push_back(unlitWhite());
    addRectangle(model, -0.3f, -0.3f, 0.3f, 0.3f);
    model.skinWeights.clear();
    model.meshes.push_back({.firstPart = 0, .partCount = 1, .morph = {}});
    ModelNode node = partsNode(-1, 0.0f, 0.0f);
    node.mesh = 0;
    model.nodes.push_back(node);
    ModelAnimation slide;
    slide.duration = 2.0f;
    slide.samplers.push_back({Interpolation::linear, 3, {0, 2}, {-0.6f, 0, 0, 0.6f, 0, 0}});
    slide.channels.push_back({Path::translation, 0, 0});
    model.animations.push_back(std::move(slide));

    std::unique_ptr<Model> moved = upload(std::move(model));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->getMotion(), VertexMotion{});
    EXPECT_TRUE(moved->animates());
    EXPECT_TRUE(litAt(drawUploaded(*moved), -0.6, 0.0)) << "at time 0";
    moved->poseAt(1.5);
    const FramePixels later = drawUploaded(*moved);
    EXPECT_TRUE(litAt(later, 0.3, 0.0));
    EXPECT_FALSE(litAt(later, -0.6, 0.0));

    ImportedModel still;
    still.materials.push_back(unlitWhite());
    addRectangle(still, -0.3f, -0.3f, 0.3f, 0.3f);
    still.skinWeights.clear();
    std::unique_ptr<Model> plain = upload(std::move(still));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getMotion(), VertexMotion{});
    EXPECT_FALSE(plain->animates());
    EXPECT_EQ(plain->chosenAnimation(), AnimationPlayer::noAnimation);
    const FramePixels before = drawUploaded(*plain);
    plain->poseAt(1.0);
    EXPECT_EQ(drawUploaded(*plain).rgb, before.rgb);
}

}  // namespace
