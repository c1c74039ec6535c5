// How much a model may ask for. Every count and size read from a file is held to these
// before anything is allocated for it, so a hostile file is refused rather than obeyed.
#pragma once

#include <cstdint>

namespace importLimits {

// One file: a model, or a file it names. Below 2 GiB, so that every size also fits the
// libraries' int and unsigned int lengths.
inline constexpr std::uint64_t fileBytes = (std::uint64_t{1} << 31) - 1;
// Everything one model reads from its files and decodes from its pictures, together.
inline constexpr std::uint64_t modelBytes = std::uint64_t{3} << 30;
// Of that, what parsing one model's JSON may take: the parser's tree of its values and the
// library's copies of them, which cost some hundred times the text a value takes (see
// import/GltfReader.cpp). Far above a real model's JSON; a file of one long array is refused.
inline constexpr std::uint64_t jsonBytes = std::uint64_t{512} << 20;
// Vertices and indices of the finished model (32 bytes and 4 bytes each).
inline constexpr std::uint64_t vertices = std::uint64_t{1} << 26;
inline constexpr std::uint64_t indices = std::uint64_t{3} << 26;
// The scene's tree: nodes, the meshes they draw, the materials the meshes' parts are drawn
// with. Far above what any real model has, and checked against the file's own counts before
// the model's lists are made.
inline constexpr std::uint64_t nodes = std::uint64_t{1} << 20;
inline constexpr std::uint64_t meshes = std::uint64_t{1} << 20;
inline constexpr std::uint64_t materials = std::uint64_t{1} << 16;
// The transforms of nodes drawn in instances, all nodes together. What the copies draw is
// held to indices as well: instances times the mesh's indices, as if each were a mesh.
inline constexpr std::uint64_t instances = std::uint64_t{1} << 20;
// What moves. Animations, and their channels all together; the keys of all their samplers
// together (each key's values counted against the model's allowance besides). An animation past
// these is left out, the model still shown.
inline constexpr std::uint64_t animations = std::uint64_t{1} << 12;
inline constexpr std::uint64_t channels = std::uint64_t{1} << 20;
inline constexpr std::uint64_t animationKeys = std::uint64_t{1} << 26;
// Skins, and a skin's joints: a vertex names its joints in 16 bits.
inline constexpr std::uint64_t skins = std::uint64_t{1} << 16;
inline constexpr std::uint64_t joints = std::uint64_t{1} << 16;
// A mesh's morph targets, and the deltas of every morphed vertex under every target together
// (36 bytes each).
inline constexpr std::uint64_t morphTargets = std::uint64_t{1} << 10;
inline constexpr std::uint64_t morphDeltas = std::uint64_t{1} << 26;
// A picture's width or height; the driver's own limit is checked where it is uploaded.
inline constexpr int imageSide = 16384;

}  // namespace importLimits
