// The GPU's side of a model whose vertices bend and move: each vertex's joints and weights
// and its first morph move as inputs, and buffer textures of the joints' matrices, the morph
// targets' moves and the meshes' weights. Made only for a model that has skins or targets.
#pragma once

#include <cstddef>
#include <vector>

#include "gl/GlObject.h"
#include "import/ImportedModel.h"
#include "math/Mat4.h"
#include "scene/PbrShader.h"

class AnimationPlayer;
class GlDevice;
class LoadFailure;

class ModelDeformation {
public:
    ModelDeformation() = default;
    ModelDeformation(const ModelDeformation&) = delete;
    ModelDeformation& operator=(const ModelDeformation&) = delete;
    ~ModelDeformation() = default;

    // What of source moves its vertices: its skins where every vertex has its joints and
    // some node draws with a skin the player holds, its targets where every vertex says where
    // its moves start and some mesh has targets.
    static VertexMotion motionOf(const ImportedModel& source, const AnimationPlayer& player);

    // Uploads the inputs into the vertex array bound now, and the buffers with the player's
    // pose; source's joints, weights and moves are released. False, failure saying why, where
    // the driver's buffer textures cannot hold them.
    bool upload(const GlDevice& device, ImportedModel& source, const AnimationPlayer& player,
                VertexMotion motion, LoadFailure& failure);
    VertexMotion motion() const { return moving; }

    // The pose's joint matrices and weights, each skin's and mesh's uploaded only where it
    // changed since the last.
    void update(const AnimationPlayer& player);

    // The buffer textures on their units for a frame's draws, and off them after it.
    void bind() const;
    void unbind() const;
    // Where a skin's matrices and a mesh's weights start, and how many there are.
    int firstJoint(std::size_t skin) const { return int(skins[skin].first); }
    int jointCount(std::size_t skin) const { return int(skins[skin].count); }
    int firstWeight(std::size_t mesh) const { return int(meshes[mesh].first); }
    int targetCount(std::size_t mesh) const { return int(meshes[mesh].count); }

    // The inputs off, in the vertex array bound now, before it goes.
    void disableInputs() const;

private:
    struct Run {
        std::size_t first;
        std::size_t count;
    };

    const GlDevice* device = nullptr;
    VertexMotion moving;
    GlBuffer skinBuffer;  // ModelVertexSkin a vertex
    GlBuffer morphIndexBuffer;
    GlBuffer jointBuffer;
    GlTexture jointTexture;
    GlBuffer deltaBuffer;
    GlTexture deltaTexture;
    GlBuffer weightBuffer;
    GlTexture weightTexture;
    std::vector<Run> skins;   // into the joints' matrices, a run a skin
    std::vector<Run> meshes;  // into the weights, a run a mesh
    // What the buffers hold now, to upload only what a pose changes.
    std::vector<Mat4> uploadedJoints;
    std::vector<float> uploadedWeights;
};
