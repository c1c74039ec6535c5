// The steps every imported model goes through after its format's reader: turned upright,
// given normals where it has none, and checked before anything draws it.
#pragma once

#include <cstddef>

#include "import/FormatReaders.h"
#include "import/ModelImport.h"

class LoadFailure;

// Finishes read into model: given one mesh under one root where the reader gave no tree
// (giveSingleNode), checked, turned +y up (options.up when given, else the file's own), normals
// made where the file had none. On failure model is left empty; once the run was asked to
// end it fails with endRequest::reason.
bool finishModel(ReadModel& read, const ImportOptions& options, ImportedModel& model,
                 LoadFailure& failure);

// Turns the model so that the axis up names (in the file's own right-handed terms) points
// along +y: a rotation, so faces keep their turn. A model of one node at the identity (or
// none) that neither moves nor bends has its vertices (and morph deltas) turned; a tree gets
// a new root carrying the turn above its roots, and what names its nodes names them still.
void turnUpright(ImportedModel& model, UpAxis up);

// Which vertices makeNormals gives normals: all, or those whose own are of no length or no
// number.
enum class NormalsMade { everywhere, whereUnsound };

// Whether the vertex's normal is one to draw with: a number, of some length.
bool hasSoundNormal(const ModelVertex& vertex);

// Gives every vertex of a triangle (or, whereUnsound, every such vertex whose own normal is
// unsound) the normal of the faces around its position that meet its own face at less than
// creaseDegrees, splitting vertices where faces meet at a crease. Positions are compared
// within each mesh, in its own space: no two meshes share a normal. The vertices of points
// and lines keep theirs. False when the run was asked to end before it was done
// (platform/EndRequest.h): the model is then half made and not to be used. The work is shared
// by threads (as many as the machine has, up to 8, where threads is 0); the result is the same
// whatever their number.
bool makeNormals(ImportedModel& model, double creaseDegrees,
                 NormalsMade which = NormalsMade::everywhere, unsigned threads = 0);

// Nodes, meshes and materials within importLimits, or why not: asked of a file's own counts
// before anything is made for them, and of the finished model.
bool treeCountsFit(std::size_t nodes, std::size_t meshes, std::size_t materials,
                   LoadFailure& failure);

// Indices in range and whole triangles, parts dividing the indices and meshes the parts,
// materials and pictures that exist, nodes whose parents come before them and whose meshes
// exist, finite positions and transforms (world-space positions too), counts within
// importLimits, at least one triangle of non-zero area and a node that draws; and what moves
// it in step with the rest: joints and morph deltas one a vertex where there are any, skins
// whose joints are nodes and whose every vertex names one of them, morph targets whose every
// vertex has its deltas, animations whose channels move nodes there are by keys that are
// finite and in order, cameras and lights on nodes there are.
bool checkModel(const ImportedModel& model, LoadFailure& failure);
