// What moves in Assimp's scene, in the program's convention: node transforms and their parts,
// skins with their vertices' weights, morph targets, and the animations on the node tree.
#pragma once

#include <assimp/scene.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "import/ImportedModel.h"
#include "import/assimp/AssimpReply.h"

// Assimp's matrix (column vectors, a right-handed frame) as the program's: S M S, transposed
// for row vectors (S = diag(1, 1, -1)).
Mat4 programMatrix(const aiMatrix4x4& matrix);

// The matrix as scale, rotation and translation in the program's convention; false where it is
// not such a product (a shear, a scale of zero), so that parts would not give it back.
bool programTransformParts(const aiMatrix4x4& matrix, TransformParts& parts);

// How the model's nodes and meshes stand for the scene's.
struct SceneTreeMap {
    // Each node's index by its name; the first of a name where several share it.
    std::map<std::string, int> nodeByName;
    // Each ModelNode that draws an aiMesh, with that mesh's index in the scene.
    std::vector<std::pair<int, unsigned>> drawnMeshes;
    // For each ModelNode, the one that stands for its aiNode: itself, or for a node made to
    // draw one of a node's further meshes, that node.
    std::vector<int> ownerOf;
    // For each aiMesh: its ModelMesh (-1 where no node draws it) and its first vertex.
    std::vector<int> meshOf;
    std::vector<std::uint32_t> firstVertexOf;
};

// Where the lines of what was left out go: the first few kept, the rest counted.
void leftOut(AssimpReply& reply, const std::string& line);

// The meshes' bones as skins (one a mesh, its bones the joints in their order) and each vertex's
// four heaviest joints, normalised; a skin naming a node the scene lacks is left out, its mesh
// drawn still, with one line.
void convertSkins(const aiScene& scene, const SceneTreeMap& tree, AssimpReply& reply);

// The meshes' morph targets (aiAnimMesh) as deltas from their vertices; targets that do not
// match their mesh are left out with one line.
void convertMorphTargets(const aiScene& scene, const SceneTreeMap& tree, AssimpReply& reply);

// The animations on the tree: node channels by name, keys in seconds, linear (or step where
// Assimp says every key steps); mesh morph channels where the mesh has its targets. An
// animation whose keys cannot be played is left out with one line.
void convertAnimations(const aiScene& scene, const SceneTreeMap& tree, AssimpReply& reply);
