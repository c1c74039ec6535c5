// The child's answer on its pipe, in one simple framed form: a heading with every count,
// then the arrays those counts announce, then an end mark. Both sides run on the same
// machine from the same build, so numbers travel in the machine's own byte order.
//
//   u32 magic, u32 version, u32 kind (0 a model, 1 a refusal)
//   a refusal: u32 length, that many bytes of text
//   a model:   u32 up, u32 hasNormals, u64 vertexCount, u64 indexCount, u32 partCount,
//              u32 materialCount, u32 sourceCount, u32 extras (which the vertices carry:
//              1 tangents, 2 a second set of texture coordinates, 4 colours), then
//              vertexCount vertices (32 bytes each), where extras is not 0 vertexCount
//              ModelVertexExtras (32 bytes each), indexCount u32 indices, partCount parts
//              (u32 firstIndex, u32 indexCount, i32 material, u32 kind: 0 triangles, 1 lines,
//              2 points, as PrimitiveKind numbers them), materialCount materials
//              (4 f32 base colour, i32 source of its picture, u32 doubleSided, u32 alpha mode,
//              3 f32 emissive, f32 metallic, f32 roughness), sourceCount sources (u32 kind,
//              u32 width, u32 height, u64 byte count, the bytes); then the tree, empty for
//              a model that stands still: u32 meshCount, u32 nodeCount, u32 skinCount,
//              u32 animationCount, u32 warning lines, u32 more warnings counted past them,
//              u32 lists (1 skin weights, 2 morph deltas, one a vertex), u64 delta count, then
//              meshCount meshes (u32 firstPart, u32 partCount, u32 targets, that many f32
//              default weights), nodeCount nodes (16 f32 local, i32 parent, i32 mesh,
//              i32 skin, u32 hasTransformParts, 3 f32 translation, 4 f32 rotation, 3 f32
//              scale), where lists says so vertexCount ModelVertexSkin (24 bytes each), and
//              vertexCount u32 first deltas and the delta count of ModelMorphDelta (36 bytes
//              each), skinCount skins (u32 joints, then for each i32 node and 16 f32 inverse
//              bind), animationCount animations (u32 name length, the name, u32 samplers,
//              u32 channels, each sampler u32 interpolation, u32 width, u32 keys, the keys'
//              f32 times and their f32 values, each channel u32 path, i32 node, i32 sampler),
//              and the warning lines (u32 length, the text)
//   u32 end mark
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "import/assimp/AssimpReply.h"

// Writes everything to fd; false when the pipe fails.
bool writeReplyModel(int fd, const AssimpReply& reply);
bool writeReplyRefusal(int fd, const char* reason);

// Fills exactly count bytes; false when the stream ends or fails first.
using ReadExactly = std::function<bool(void* destination, std::size_t count)>;

enum class ReplyKind { model, refusal, malformed, tooLarge };

// Reads one answer. Every count is checked against the bytes that must follow it and against
// byteCap before anything is allocated for it. On malformed, problem says what was wrong;
// on refusal, it holds the child's reason; tooLarge, the counts ask for more than byteCap.
ReplyKind readReply(const ReadExactly& read, std::uint64_t byteCap, AssimpReply& reply,
                    std::string& problem);
