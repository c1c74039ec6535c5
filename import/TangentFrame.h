// Tangents made from a model's positions and texture coordinates, for the vertices whose file
// gave none, so that a normal texture has a frame to bend the normal in.
#pragma once

#include "import/ImportedModel.h"

class LoadFailure;

// Whether the model wants tangents made: a material of it has a normal texture and its file
// gave no tangents, or gave them for some vertices only (the rest have w 0).
bool needsTangents(const ImportedModel& model);

// Gives every vertex without a tangent (w 0, or no extras at all) one made from the triangles
// around it, as MikkTSpace makes them: each triangle's direction of +u and of "up" in the picture
// (v decreasing, v counting from the top row), flattened onto the vertex's normal and weighted
// by the triangle's angle at the corner, summed, made square to the normal (Gram-Schmidt), and
// the sign in w that makes w * cross(normal, tangent) point up the picture. A vertex whose
// triangles give no direction (their coordinates are all one point, or on a line) gets a
// tangent square to its normal all the same. Each triangle reads the coordinates its
// material's normal texture reads. The vertices' normals must be there already. False, saying
// why, when there is no storage for it, or the run was asked to end.
bool makeTangents(ImportedModel& model, LoadFailure& failure);
