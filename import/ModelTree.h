// Walking an ImportedModel's node tree: each node's world transform, whether it turns faces
// over, the box its drawn vertices fill (modelBounds, in import/ModelImport.h), and the model
// drawn out into world space for a format that has no tree of its own (the mesh text).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "import/ImportedModel.h"
#include "math/Mat4.h"

class LoadFailure;

// Every node's transform to world space, in the order of model.nodes, in one pass: world =
// local * parent's world (math/MatrixBuilders.h's multiply(local, parentWorld)). A node
// whose parent is not before it (a model checkModel would refuse) is taken as a root.
std::vector<Mat4> worldTransforms(const ImportedModel& model);

// Calls visit(node, placed) for every place a node draws its mesh: its world transform
// (from worlds, as worldTransforms gives them), or for a node drawn in instances each
// instance's transform times it. Nodes without a mesh, and instances out of range (in a model
// not yet checked), are passed over.
void forEachPlacement(const ImportedModel& model, const std::vector<Mat4>& worlds,
                      const std::function<void(std::size_t node, const Mat4& placed)>& visit);

// Whether transform is the identity (a zero of either sign counting as zero): a node so
// placed draws its mesh as it is.
bool isIdentity(const Mat4& transform);

// Whether transform mirrors (the determinant of its 3 x 3 part is negative): the triangles a
// node so placed draws have their fronts on the side from which their corners run
// anticlockwise, so the renderer turns its front face round for that node.
bool mirrors(const Mat4& transform);

// Calls visit with every vertex a node draws, a batch at a time, placed where the node puts
// it (as bakeNodes places it), once for each node and instance that draws it. A model of one node
// at the identity is its vertices as they are: one batch, no copy.
void forEachPlacedBatch(
    const ImportedModel& model,
    const std::function<void(const ModelVertex* vertices, std::size_t count)>& visit);

// Whether some triangle a node draws has an area where the node puts it, or a node draws a
// line or a point: a node that scales its triangles flat to nothing draws nothing to see.
bool drawsSomeArea(const ImportedModel& model);

// Draws every node's mesh into world space, in place: each node's vertices moved by its world
// transform, normals by the inverse transpose (then made unit again), corners taken in reverse
// where the transform mirrors; a mesh drawn by two nodes (or instances) is there twice. The
// triangles, lines and points are gathered into one part a material and kind, in the order
// they are first drawn, and the
// model gets one mesh under one root at the identity. Materials and pictures are kept; what
// moves it (animations, skins, morph targets) and its cameras and lights are not. A
// model that would grow past importLimits is refused, saying why, and left as it was.
bool bakeNodes(ImportedModel& model, LoadFailure& failure);
