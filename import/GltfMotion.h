// What moves in a glTF file, and what its nodes carry beside their meshes: its animations,
// skins, cameras and KHR_lights_punctual lights, read into the model once its nodes are made.
#pragma once

#include <vector>

#include "import/GltfAccessors.h"
#include "import/ImportedModel.h"

namespace tinygltf {
class Node;
}  // namespace tinygltf

// The node's translation, rotation and scale in the program's convention (see
// import/ModelMotion.h), the rotation made a unit quaternion.
TransformParts transformPartsOf(const tinygltf::Node& node);

// Where each glTF node went among the model's nodes (stored parents first); -1 for a node
// outside the scene read.
using GltfNodeMap = std::vector<int>;

// The skins the scene's nodes draw with, each node's skin named by its model index: a skin
// whose joints or inverse bind matrices are not what it needs, or a skinned node whose mesh
// has no joints and weights (meshWeighted, by model mesh), refuses the model.
bool readGltfSkins(const tinygltf::Model& gltf, const BufferBytes& buffers,
                   const GltfNodeMap& nodeOf, const std::vector<bool>& meshWeighted,
                   ModelFolder& folder, ImportedModel& model, LoadFailure& failure);

// The animations, every value in the program's convention. One at fault (times that do not
// increase, values that are no numbers, counts that disagree, a channel naming a node or
// sampler the file does not have) is left out, said in one line of the model's warnings.
// Channels of nodes outside the scene, and of paths other than glTF's four, are passed over.
void readGltfAnimations(const tinygltf::Model& gltf, const BufferBytes& buffers,
                        const GltfNodeMap& nodeOf, ModelFolder& folder, ImportedModel& model);

// The cameras and lights the scene's nodes hold; one the program cannot look through or
// light with is left out, said in one line.
void readGltfCamerasAndLights(const tinygltf::Model& gltf, const GltfNodeMap& nodeOf,
                              ImportedModel& model);
