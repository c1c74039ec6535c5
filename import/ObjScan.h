// One pass over an OBJ file's text before the parser reads it: the numbers and indices the
// parser would take leniently are checked, the folder separators of material file names
// made plain, and each face's count of corners kept.
#pragma once

#include <cstdint>
#include <vector>

class LoadFailure;

// Checks every number of the positions, texture coordinates and normals, and every index of
// the faces, refusing (with the line and the text it could not read) one that is no number,
// not finite as a float, or an index out of the int's range, naming 0, or counting back
// past the start. Changes each '\' of an mtllib line that does not keep a space in a name to
// '/'. Appends to faceCorners the corners of each face of three or more, in the file's order.
bool scanObj(std::vector<unsigned char>& text, std::vector<std::uint32_t>& faceCorners,
             LoadFailure& failure);
