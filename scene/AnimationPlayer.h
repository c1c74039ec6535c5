// A model's animations played on its tree of nodes, on the CPU: for a time, each node's world
// transform, each skin's joint matrices and each mesh's morph weights. It knows nothing of
// GL; the scene's Model uploads what it gives.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "import/ImportedModel.h"
#include "math/Mat4.h"

class AnimationPlayer {
public:
    // Which animations play: one by its index, every one at once, or none (the rest pose).
    static constexpr int allAnimations = -1;
    static constexpr int noAnimation = -2;

    AnimationPlayer() = default;

    // Takes the model's tree (each node's local transform, its parts and its parent), its
    // animations, skins and morph targets' default weights; the animations and skins are
    // moved out of source, the rest copied. The first animation is chosen where there is one.
    void take(ImportedModel& source);

    std::size_t animationCount() const { return animations.size(); }
    // The animation's name as the file gives it, or empty.
    const std::string& animationName(std::size_t animation) const;
    // Its length in seconds: the last key's time.
    float animationDuration(std::size_t animation) const;

    // Which plays from now on (an index, allAnimations or noAnimation); an index out of range
    // is noAnimation. The pose is the rest pose until the next poseAt.
    void choose(int which);
    int chosen() const { return current; }
    // Whether what is chosen moves anything: false for noAnimation and for a model without
    // animations, whose pose never changes.
    bool moves() const;

    // The pose seconds after what is chosen began, looped over its duration (all animations
    // loop over the longest). Channels that move the transform of a node without transform
    // parts are passed over; a morph weight moves on any node.
    void poseAt(double seconds);

    // Every node's world transform in the pose (world = local * parent's world, row vectors),
    // in the order of the model's nodes.
    const std::vector<Mat4>& nodeWorlds() const { return worlds; }
    // The skin's joint matrices in the pose: inverseBind[j] * world(joints[j]) for each joint,
    // in the skin's order; a vertex's place is the sum of its weights times its place by each.
    const std::vector<Mat4>& jointMatrices(std::size_t skin) const { return joints[skin]; }
    std::size_t skinCount() const { return skins.size(); }
    // The mesh's morph weights in the pose, its target count of them (none for a mesh
    // without targets).
    const std::vector<float>& morphWeights(std::size_t mesh) const { return weights[mesh]; }

private:
    struct Node {
        Mat4 local;
        int parent;
        bool hasTransformParts;
        TransformParts rest;
        int mesh;  // whose morph weights a weights channel on this node sets; -1 for none
    };
    void applyRestPose();
    void applyAnimation(const ModelAnimation& animation, double seconds);
    void composeWorlds();

    std::vector<Node> nodes;
    std::vector<TransformParts> posed;
    std::vector<ModelAnimation> animations;
    std::vector<ModelSkin> skins;
    std::vector<std::vector<float>> defaultWeights;
    int current = noAnimation;

    std::vector<Mat4> worlds;
    std::vector<std::vector<Mat4>> joints;
    std::vector<std::vector<float>> weights;
};

// Whether the model has anything a player moves or bends: animations, skins or morph targets.
bool hasMotion(const ImportedModel& model);
