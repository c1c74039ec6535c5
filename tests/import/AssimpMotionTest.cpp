// A scene that moves, read through the importer's child: a Collada bar of two joints, bent by
// a skin and an animation of its tip, comes back as its tree with the skin's joints, each
// vertex's weights and the animation's keys, in the program's convention.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "import/FormatReaders.h"
#include "import/ModelImport.h"
#include "platform/LoadFailure.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

// A bar two units tall in the file's frame, a pair of vertices at each of y 0, 1 and 2, on a
// root joint at the origin and a tip joint at (0, 1, 0.5). The bottom pair follows the root
// alone, the middle pair the root by a quarter and the tip by three, the top pair the tip.
// The tip's animation turns it a quarter about x over two seconds.
constexpr const char* bentBar = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_geometries>
    <geometry id="bar" name="bar">
      <mesh>
        <source id="bar-positions">
          <float_array id="bar-positions-array" count="18">0 0 0 1 0 0 0 1 0 1 1 0 0 2 0 1 2 0</float_array>
          <technique_common><accessor source="#bar-positions-array" count="6" stride="3">
            <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
          </accessor></technique_common>
        </source>
        <vertices id="bar-vertices"><input semantic="POSITION" source="#bar-positions"/></vertices>
        <triangles count="4">
          <input semantic="VERTEX" source="#bar-vertices" offset="0"/>
          <p>0 1 3 0 3 2 2 3 5 2 5 4</p>
        </triangles>
      </mesh>
    </geometry>
  </library_geometries>
  <library_controllers>
    <controller id="bar-skin" name="bar-skin">
      <skin source="#bar">
        <bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>
        <source id="bar-joints">
          <Name_array id="bar-joints-array" count="2">Root Tip</Name_array>
          <technique_common><accessor source="#bar-joints-array" count="2" stride="1">
            <param name="JOINT" type="name"/></accessor></technique_common>
        </source>
        <source id="bar-binds">
          <float_array id="bar-binds-array" count="32">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 1 0 0 0 0 1 0 -1 0 0 1 -0.5 0 0 0 1</float_array>
          <technique_common><accessor source="#bar-binds-array" count="2" stride="16">
            <param name="TRANSFORM" type="float4x4"/></accessor></technique_common>
        </source>
        <source id="bar-weights">
          <float_array id="bar-weights-array" count="3">1 0.25 0.75</float_array>
          <technique_common><accessor source="#bar-weights-array" count="3" stride="1">
            <param name="WEIGHT" type="float"/></accessor></technique_common>
        </source>
        <joints>
          <input semantic="JOINT" source="#bar-joints"/>
          <input semantic="INV_BIND_MATRIX" source="#bar-binds"/>
        </joints>
        <vertex_weights count="6">
          <input semantic="JOINT" source="#bar-joints" offset="0"/>
          <input semantic="WEIGHT" source="#bar-weights" offset="1"/>
          <vcount>1 1 2 2 1 1</vcount>
          <v>0 0 0 0 0 1 1 2 0 1 1 2 1 0 1 0</v>
        </vertex_weights>
      </skin>
    </controller>
  </library_controllers>
  <library_animations>
    <animation id="bend">
      <source id="bend-times">
        <float_array id="bend-times-array" count="2">0 2</float_array>
        <technique_common><accessor source="#bend-times-array" count="2" stride="1">
          <param name="TIME" type="float"/></accessor></technique_common>
      </source>
      <source id="bend-poses">
        <float_array id="bend-poses-array" count="32">1 0 0 0 0 1 0 1 0 0 1 0.5 0 0 0 1 1 0 0 0 0 0 -1 1 0 1 0 0.5 0 0 0 1</float_array>
        <technique_common><accessor source="#bend-poses-array" count="2" stride="16">
          <param name="TRANSFORM" type="float4x4"/></accessor></technique_common>
      </source>
      <source id="bend-interpolations">
        <Name_array id="bend-interpolations-array" count="2">LINEAR LINEAR</Name_array>
        <technique_common><accessor source="#bend-interpolations-array" count="2" stride="1">
          <param name="INTERPOLATION" type="name"/></accessor></technique_common>
      </source>
      <sampler id="bend-sampler">
        <input semantic="INPUT" source="#bend-times"/>
        <input semantic="OUTPUT" source="#bend-poses"/>
        <input semantic="INTERPOLATION" source="#bend-interpolations"/>
      </sampler>
      <channel source="#bend-sampler" target="Tip/transform"/>
    </animation>
  </library_animations>
  <library_visual_scenes>
    <visual_scene id="scene" name="scene">
      <node id="Root" name="Root" sid="Root" type="JOINT">
        <matrix sid="transform">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix>
        <node id="Tip" name="Tip" sid="Tip" type="JOINT">
          <matrix sid="transform">1 0 0 0 0 1 0 1 0 0 1 0.5 0 0 0 1</matrix>
        </node>
      </node>
      <node id="Body" name="Body">
        <instance_controller url="#bar-skin"><skeleton>#Root</skeleton></instance_controller>
      </node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";

// The bar written into a scratch folder and read through the child.
struct ReadBar {
    ScratchDir folder{"torvex-assimp-motion"};
    std::filesystem::path path = folder.path() / "bar.dae";
    ReadModel read;
    LoadFailure failure;
    bool ok = writeFileBytes(path, bentBar) && readWithAssimp(path.c_str(), read, failure);
};

// The joint whose inverse bind takes the tip's place back to the origin, as the program has
// it: the file's (0, 1, 0.5) mirrored in z.
int tipJointOf(const ModelSkin& skin) {
    for (std::size_t j = 0; j < skin.inverseBind.size(); ++j) {
        if (skin.inverseBind[j].m[13] == -1.0f) return static_cast<int>(j);
    }
    return -1;
}

TEST(AssimpMotion, TheSkinsJointsAreTheBonesNodesWithTheirBindsMirrored) {
    ReadBar bar;
    ASSERT_TRUE(bar.ok) << bar.failure.text();
    const ImportedModel& model = bar.read.model;
    ASSERT_EQ(model.skins.size(), 1u);
    const ModelSkin& skin = model.skins[0];
    ASSERT_EQ(skin.joints.size(), 2u);
    ASSERT_EQ(skin.inverseBind.size(), 2u);
    const int tip = tipJointOf(skin);
    ASSERT_GE(tip, 0);
    const int root = 1 - tip;
    const Mat4& tipBind = skin.inverseBind[static_cast<std::size_t>(tip)];
    EXPECT_FLOAT_EQ(tipBind.m[12], 0.0f);
    EXPECT_FLOAT_EQ(tipBind.m[14], 0.5f);
    const ModelNode& tipNode = model.nodes[static_cast<std::size_t>(skin.joints[tip])];
    const ModelNode& rootNode = model.nodes[static_cast<std::size_t>(skin.joints[root])];
    // The tip hangs from the root, placed where the file puts it, mirrored in z, and its parts
    // say the same.
    EXPECT_EQ(tipNode.parent, skin.joints[root]);
    EXPECT_FLOAT_EQ(tipNode.local.m[13], 1.0f);
    EXPECT_FLOAT_EQ(tipNode.local.m[14], -0.5f);
    ASSERT_TRUE(tipNode.hasTransformParts);
    EXPECT_FLOAT_EQ(tipNode.transformParts.translation[1], 1.0f);
    EXPECT_FLOAT_EQ(tipNode.transformParts.translation[2], -0.5f);
    EXPECT_TRUE(rootNode.hasTransformParts);
    // The bar is drawn by one node, bent by the skin; nodes come after their parents.
    int drawing = 0;
    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
        EXPECT_LT(model.nodes[n].parent, static_cast<int>(n));
        if (model.nodes[n].mesh < 0) continue;
        ++drawing;
        EXPECT_EQ(model.nodes[n].skin, 0);
    }
    EXPECT_EQ(drawing, 1);
    EXPECT_TRUE(model.warnings.empty());
}

TEST(AssimpMotion, EachVertexFollowsItsJointsByItsWeights) {
    ReadBar bar;
    ASSERT_TRUE(bar.ok) << bar.failure.text();
    const ImportedModel& model = bar.read.model;
    ASSERT_EQ(model.skins.size(), 1u);
    const int tip = tipJointOf(model.skins[0]);
    ASSERT_GE(tip, 0);
    ASSERT_EQ(model.vertices.size(), 6u);
    ASSERT_EQ(model.skinWeights.size(), model.vertices.size());
    for (std::size_t v = 0; v < model.vertices.size(); ++v) {
        const ModelVertexSkin& skin = model.skinWeights[v];
        // How much of the tip each height follows, by the file's weights.
        const float y = model.vertices[v].y;
        const float expected = y == 0.0f ? 0.0f : y == 1.0f ? 0.75f : 1.0f;
        float onTip = 0.0f, sum = 0.0f;
        for (int k = 0; k < 4; ++k) {
            ASSERT_LT(skin.joints[k], 2u) << "vertex " << v;
            if (skin.joints[k] == tip) onTip += skin.weights[k];
            sum += skin.weights[k];
        }
        EXPECT_FLOAT_EQ(sum, 1.0f) << "vertex " << v;
        EXPECT_FLOAT_EQ(onTip, expected) << "vertex " << v;
    }
}

TEST(AssimpMotion, TheAnimationsKeysAreInSecondsOnTheTipMirrored) {
    ReadBar bar;
    ASSERT_TRUE(bar.ok) << bar.failure.text();
    const ImportedModel& model = bar.read.model;
    ASSERT_EQ(model.skins.size(), 1u);
    const int tip = tipJointOf(model.skins[0]);
    ASSERT_GE(tip, 0);
    const int tipNode = model.skins[0].joints[static_cast<std::size_t>(tip)];
    ASSERT_EQ(model.animations.size(), 1u);
    const ModelAnimation& animation = model.animations[0];
    EXPECT_FLOAT_EQ(animation.duration, 2.0f);
    // The file's matrices come as Assimp's three values of the tip, keyed at 0 and 2 s.
    struct Expected {
        AnimationChannel::Path path;
        std::uint32_t width;
        float last[4];
    };
    const float half = std::sqrt(0.5f);
    const Expected expected[] = {
        {AnimationChannel::Path::translation, 3, {0.0f, 1.0f, -0.5f}},
        // A quarter turn about the file's +x is one about the program's -x.
        {AnimationChannel::Path::rotation, 4, {-half, 0.0f, 0.0f, half}},
        {AnimationChannel::Path::scale, 3, {1.0f, 1.0f, 1.0f}},
    };
    ASSERT_EQ(animation.channels.size(), 3u);
    for (const Expected& e : expected) {
        const AnimationChannel* channel = nullptr;
        for (const AnimationChannel& c : animation.channels) {
            if (c.path == e.path) channel = &c;
        }
        ASSERT_NE(channel, nullptr) << "path " << static_cast<int>(e.path);
        EXPECT_EQ(channel->node, tipNode);
        ASSERT_GE(channel->sampler, 0);
        ASSERT_LT(channel->sampler, static_cast<int>(animation.samplers.size()));
        const AnimationSampler& sampler =
            animation.samplers[static_cast<std::size_t>(channel->sampler)];
        EXPECT_EQ(sampler.interpolation, AnimationSampler::Interpolation::linear);
        ASSERT_EQ(sampler.width, e.width);
        ASSERT_EQ(sampler.times, (std::vector<float>{0.0f, 2.0f}));
        ASSERT_EQ(sampler.values.size(), 2u * e.width);
        // A quaternion and its negation are the same turn.
        float sign = 1.0f;
        if (e.path == AnimationChannel::Path::rotation && sampler.values[e.width + 3] < 0)
            sign = -1.0f;
        for (std::uint32_t i = 0; i < e.width; ++i) {
            EXPECT_NEAR(sign * sampler.values[e.width + i], e.last[i], 1e-5f)
                << "path " << static_cast<int>(e.path) << " value " << i;
        }
    }
}

// The import takes the moving model whole through its finishing steps.
TEST(AssimpMotion, TheImportKeepsWhatMoves) {
    ScratchDir folder("torvex-assimp-motion");
    const std::filesystem::path path = folder.path() / "bar.dae";
    ASSERT_TRUE(writeFileBytes(path, bentBar));
    ImportedModel model;
    LoadFailure failure;
    ASSERT_TRUE(importModel(path.c_str(), ImportOptions{}, model, failure)) << failure.text();
    EXPECT_EQ(model.animations.size(), 1u);
    EXPECT_EQ(model.skins.size(), 1u);
    EXPECT_EQ(model.skinWeights.size(), model.vertices.size());
}

// An animation that cannot be played is left out with one line, the model still read and bent
// by its skin: here it moves a node whose rest matrix shears, which no scale, rotation and
// translation give back.
TEST(AssimpMotion, AnAnimationOfAShearedNodeIsLeftOutWithOneLine) {
    std::string text = bentBar;
    const std::string tipMatrix = R"(<matrix sid="transform">1 0 0 0 0 1 0 1)";
    const std::size_t at = text.find(tipMatrix);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, tipMatrix.size(), R"(<matrix sid="transform">1 0.5 0 0 0 1 0 1)");
    ScratchDir folder("torvex-assimp-motion");
    const std::filesystem::path path = folder.path() / "bar.dae";
    ASSERT_TRUE(writeFileBytes(path, text));
    ReadModel read;
    LoadFailure failure;
    ASSERT_TRUE(readWithAssimp(path.c_str(), read, failure)) << failure.text();
    EXPECT_TRUE(read.model.animations.empty());
    EXPECT_EQ(read.model.skins.size(), 1u);
    EXPECT_EQ(read.model.warnings.lines(),
              std::vector<std::string>{"animation 0 left out: node Tip is moved, and its matrix "
                                       "is not a scale, rotation and translation"});
}

}  // namespace
