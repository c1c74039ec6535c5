// A model that moves is framed by its vertices where its first pose puts them: a skinned
// node's by its joints, not by its bind pose or its own place.
#include <gtest/gtest.h>

#include <cmath>

#include "math/MatrixBuilders.h"
#include "scene/AnimationPlayer.h"
#include "scene/Framing.h"

namespace {

// A line from the root joint at the origin to two units up, its top bound to a joint a unit
// up that is already a quarter turn about z at time 0; the node that draws it stands at x = 5.
ImportedModel bentLine() {
    ImportedModel model;
    for (const float y : {0.0f, 2.0f}) {
        ModelVertex v{};
        v.y = y;
        model.vertices.push_back(v);
    }
    model.skinWeights.push_back({{0, 0, 0, 0}, {1, 0, 0, 0}});
    model.skinWeights.push_back({{1, 0, 0, 0}, {1, 0, 0, 0}});
    model.indices.push_back(0);
    model.indices.push_back(1);
    model.parts.push_back({.firstIndex = 0, .indexCount = 2, .primitive = PrimitiveKind::lines});
    model.meshes.push_back({.firstPart = 0, .partCount = 1, .morph = {}});
    for (int j = 0; j < 2; ++j) {
        ModelNode joint;
        joint.parent = j - 1;
        joint.hasTransformParts = true;
        joint.transformParts.translation[1] = float(j);
        joint.local = translation({0.0f, float(j), 0.0f});
        model.nodes.push_back(joint);
    }
    ModelNode drawn;
    drawn.local = translation({5.0f, 0.0f, 0.0f});
    drawn.mesh = 0;
    drawn.skin = 0;
    model.nodes.push_back(drawn);
    model.skins.push_back({{0, 1}, {identity(), translation({0.0f, -1.0f, 0.0f})}});
    ModelAnimation bent;
    bent.duration = 1.0f;
    const float h = 0.70710678f;
    bent.samplers.push_back({AnimationSampler::Interpolation::step, 4, {0}, {0, 0, h, h}});
    bent.channels.push_back({AnimationChannel::Path::rotation, 1, 0});
    model.animations.push_back(std::move(bent));
    return model;
}

TEST(PosedSphere, ASkinnedModelIsFramedAsItsJointsBendItAtTimeZero) {
    ImportedModel model = bentLine();
    AnimationPlayer pose;
    pose.take(model);
    pose.poseAt(0.0);
    // The top swings to (-1, 1, 0): the box from there to the origin.
    const ModelSphere sphere = posedSphere(model, pose);
    EXPECT_NEAR(sphere.centre.x, -0.5, 1e-5);
    EXPECT_NEAR(sphere.centre.y, 0.5, 1e-5);
    EXPECT_NEAR(sphere.centre.z, 0.0, 1e-5);
    EXPECT_NEAR(sphere.radius, std::sqrt(0.5), 1e-5);
}

}  // namespace
