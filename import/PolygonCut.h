// Cutting one polygon face of a model file into triangles, in time linear in its corners
// when it is convex and bounded when it is not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class LoadFailure;

namespace polygonCut {

// A face of more corners that is not convex is refused rather than cut: ear clipping costs
// its corners times its reflex corners, well under a second at this size, and the faces of
// real models that large are convex caps and outlines, which take the linear fan.
inline constexpr std::size_t nonConvexCorners = 16384;
// Corners tried against ears, all the non-convex faces of one model together.
inline constexpr std::uint64_t earTests = std::uint64_t{1} << 29;

}  // namespace polygonCut

// What is left of a model's allowance of ear tests.
struct CutBudget {
    std::uint64_t earTests = polygonCut::earTests;
};

// Appends to triangles the face's triangles as triples of its corner numbers (0 to
// corners - 1), each turning the way the face does. positions holds x, y, z for each
// corner. Triangles and quads are cut as they always were (a quad along its shorter
// diagonal), a convex face as a fan about its first corner, any other by ear clipping.
// False, saying why, when a face is too large or too tangled to cut within the bounds.
bool cutPolygon(const float* positions, std::size_t corners, CutBudget& budget,
                std::vector<std::uint32_t>& triangles, LoadFailure& failure);
