// Uploading a model's joints, weights and morph moves, and each pose's matrices and weights.
#include "scene/ModelDeformation.h"

#include <algorithm>
#include <cstring>

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "platform/LoadFailure.h"
#include "scene/AnimationPlayer.h"

using namespace glc;

namespace {

// A matrix is four RGBA texels, a morph move three RGB ones.
constexpr std::size_t texelsPerJoint = 4;
constexpr std::size_t texelsPerDelta = 3;
// Nine floats a move, 36 bytes, with no padding: the list goes to the driver as raw bytes, so a
// field added to ModelMorphDelta would shift every move after the first in the shader's reading.
static_assert(sizeof(ModelMorphDelta) == texelsPerDelta * 3 * sizeof(float));

// A buffer of bytes with a buffer texture that reads it in format, on the unit given.
void makeBufferTexture(const GlEntryPoints& gl, GlBuffer& buffer, GlTexture& texture, GLenum format,
                       const void* data, std::size_t bytes, GLenum usage) {
    buffer = makeGlObject<glKind::Buffer>(gl);
    gl.glBindBuffer(GL_TEXTURE_BUFFER, buffer.get());
    gl.glBufferData(GL_TEXTURE_BUFFER, GLsizeiptr(bytes), data, usage);
    gl.glBindBuffer(GL_TEXTURE_BUFFER, 0);
    texture = makeGlObject<glKind::Texture>(gl);
    glBindTexture(GL_TEXTURE_BUFFER, texture.get());
    // The texture reads the buffer's own storage rather than a copy, so writing to the buffer
    // later changes what the shader fetches and the texture needs no further call.
    gl.glTexBuffer(GL_TEXTURE_BUFFER, format, buffer.get());
    glBindTexture(GL_TEXTURE_BUFFER, 0);
}

}  // namespace

// Decides which of the two deformations the model needs; upload, update and disableInputs then go
// by these flags. The player must have its skins already, as node skin indices are tested against
// its count.
VertexMotion ModelDeformation::motionOf(const ImportedModel& source,
                                        const AnimationPlayer& player) {
    const std::size_t vertexCount = source.vertices.size();
    VertexMotion motion;
    // The per-vertex list must match the vertices one to one, since the shader reads both by the
    // same vertex number. The test for zero keeps a model with no vertices from passing because 0
    // equals 0. At least one node must also draw a mesh with a skin the player knows.
    motion.skins =
        vertexCount != 0 && source.skinWeights.size() == vertexCount &&
        std::any_of(source.nodes.begin(), source.nodes.end(), [&](const ModelNode& n) {
            return n.mesh >= 0 && n.skin >= 0 && std::size_t(n.skin) < player.skinCount();
        });
    motion.morphs = vertexCount != 0 && source.morphOf.size() == vertexCount &&
                    !source.morphDeltas.empty() &&
                    std::any_of(source.meshes.begin(), source.meshes.end(),
                                [](const ModelMesh& m) { return m.morph.targetCount != 0; });
    return motion;
}

// Fills the buffers for whichever kinds motion names. The attribute calls record into the vertex
// array bound at the time, so the model's own must be bound by the caller. On failure source keeps
// its lists, and whatever was made before stays in this object's members.
bool ModelDeformation::upload(const GlDevice& glDevice, ImportedModel& source,
                              const AnimationPlayer& player, VertexMotion motion,
                              LoadFailure& failure) {
    device = &glDevice;
    moving = motion;
    const GlEntryPoints& gl = glDevice.gl();
    GLint texelLimit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &texelLimit);
    // The limit counts texels, not bytes. A negative answer is raised to 0 first, as converting it
    // to size_t would give a huge limit.
    const std::size_t limit = std::size_t(std::max(texelLimit, 0));

    if (moving.skins) {
        std::size_t total = 0;
        skins.reserve(player.skinCount());
        for (std::size_t s = 0; s < player.skinCount(); ++s) {
            const std::size_t count = player.jointMatrices(s).size();
            // Skins lie end to end in one buffer, each remembered by its first joint and its
            // count: skins of 3 and 5 joints become {0, 3} and {3, 5}, 8 joints in all and 32
            // texels.
            skins.push_back({total, count});
            total += count;
        }
        if (total * texelsPerJoint > limit) {
            failure.set("its skins' %zu joints are more than this driver's buffer textures hold",
                        total);
            return false;
        }
        uploadedJoints.reserve(total);
        for (std::size_t s = 0; s < player.skinCount(); ++s) {
            const std::vector<Mat4>& matrices = player.jointMatrices(s);
            uploadedJoints.insert(uploadedJoints.end(), matrices.begin(), matrices.end());
        }
        // Joints change every frame a skin moves: the driver is told so.
        makeBufferTexture(gl, jointBuffer, jointTexture, GL_RGBA32F, uploadedJoints.data(),
                          uploadedJoints.size() * sizeof(Mat4), GL_DYNAMIC_DRAW);
        skinBuffer = makeGlObject<glKind::Buffer>(gl);
        gl.glBindBuffer(GL_ARRAY_BUFFER, skinBuffer.get());
        gl.glBufferData(GL_ARRAY_BUFFER,
                        GLsizeiptr(source.skinWeights.size() * sizeof(ModelVertexSkin)),
                        source.skinWeights.data(), GL_STATIC_DRAW);
        gl.glEnableVertexAttribArray(pbrJointsInput);
        gl.glVertexAttribIPointer(pbrJointsInput, 4, GL_UNSIGNED_SHORT, sizeof(ModelVertexSkin),
                                  reinterpret_cast<const void*>(offsetof(ModelVertexSkin, joints)));
        gl.glEnableVertexAttribArray(pbrWeightsInput);
        gl.glVertexAttribPointer(pbrWeightsInput, 4, GL_FLOAT, GL_FALSE, sizeof(ModelVertexSkin),
                                 reinterpret_cast<const void*>(offsetof(ModelVertexSkin, weights)));
    }
    if (moving.morphs) {
        const std::size_t deltaCount = source.morphDeltas.size();
        // Dividing the limit avoids a product that could overflow: with 65536 texels, at most
        // 21845 moves fit.
        if (deltaCount > limit / texelsPerDelta) {
            failure.set(
                "its morph targets' %zu moves are more than this driver's buffer textures hold",
                deltaCount);
            return false;
        }
        std::size_t total = 0;
        meshes.reserve(source.meshes.size());
        for (const ModelMesh& mesh : source.meshes) {
            // A mesh without targets still gets an entry, with count 0, so that the index here
            // stays the mesh's index in the player. Target counts 2, 0 and 3 give firsts 0, 2 and
            // 2, and 5 weights in all.
            meshes.push_back({total, mesh.morph.targetCount});
            total += mesh.morph.targetCount;
        }
        uploadedWeights.assign(total, 0.0f);
        for (std::size_t m = 0; m < meshes.size(); ++m) {
            const std::vector<float>& weights = player.morphWeights(m);
            // Where the player has fewer weights than the mesh has targets, the rest keep the 0
            // set above and those targets move nothing.
            std::copy_n(weights.begin(), std::min(weights.size(), meshes[m].count),
                        uploadedWeights.begin() + std::ptrdiff_t(meshes[m].first));
        }
        makeBufferTexture(gl, deltaBuffer, deltaTexture, GL_RGB32F, source.morphDeltas.data(),
                          deltaCount * sizeof(ModelMorphDelta), GL_STATIC_DRAW);
        makeBufferTexture(gl, weightBuffer, weightTexture, GL_R32F, uploadedWeights.data(),
                          uploadedWeights.size() * sizeof(float), GL_DYNAMIC_DRAW);
        morphIndexBuffer = makeGlObject<glKind::Buffer>(gl);
        gl.glBindBuffer(GL_ARRAY_BUFFER, morphIndexBuffer.get());
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(source.morphOf.size() * sizeof(std::uint32_t)),
                        source.morphOf.data(), GL_STATIC_DRAW);
        gl.glEnableVertexAttribArray(pbrMorphInput);
        gl.glVertexAttribIPointer(pbrMorphInput, 1, GL_UNSIGNED_INT, sizeof(std::uint32_t),
                                  nullptr);
    }
    // The driver holds its own copies now.
    source.skinWeights = VertexSkinList{};
    // Reached on success alone: both failure returns come earlier.
    source.morphOf = VertexMorphList{};
    source.morphDeltas = MorphDeltaList{};
    return true;
}

// Sends a new pose, skin by skin and mesh by mesh, comparing with the copies kept from the last
// upload so that what stands still costs no transfer. The player must still give each skin as many
// matrices as it had in upload.
void ModelDeformation::update(const AnimationPlayer& player) {
    const GlEntryPoints& gl = device->gl();
    if (moving.skins) {
        bool bound = false;
        for (std::size_t s = 0; s < skins.size(); ++s) {
            const std::vector<Mat4>& matrices = player.jointMatrices(s);
            Mat4* held = uploadedJoints.data() + skins[s].first;
            const std::size_t bytes = skins[s].count * sizeof(Mat4);
            // The comparison is of bytes, so 0.0 against -0.0 counts as a change; that costs an
            // extra upload and nothing else.
            if (bytes == 0 || std::memcmp(held, matrices.data(), bytes) == 0) continue;
            std::memcpy(held, matrices.data(), bytes);
            // Bound at the first change only, so a pose that changes no joint makes no GL call
            // here.
            if (!bound) gl.glBindBuffer(GL_TEXTURE_BUFFER, jointBuffer.get());
            bound = true;
            gl.glBufferSubData(GL_TEXTURE_BUFFER, GLintptr(skins[s].first * sizeof(Mat4)),
                               GLsizeiptr(bytes), held);
        }
        if (bound) gl.glBindBuffer(GL_TEXTURE_BUFFER, 0);
    }
    if (moving.morphs) {
        bool bound = false;
        for (std::size_t m = 0; m < meshes.size(); ++m) {
            const std::vector<float>& weights = player.morphWeights(m);
            const std::size_t count = std::min(weights.size(), meshes[m].count);
            float* held = uploadedWeights.data() + meshes[m].first;
            if (count == 0 || std::memcmp(held, weights.data(), count * sizeof(float)) == 0)
                continue;
            std::memcpy(held, weights.data(), count * sizeof(float));
            if (!bound) gl.glBindBuffer(GL_TEXTURE_BUFFER, weightBuffer.get());
            bound = true;
            gl.glBufferSubData(GL_TEXTURE_BUFFER, GLintptr(meshes[m].first * sizeof(float)),
                               GLsizeiptr(count * sizeof(float)), held);
        }
        if (bound) gl.glBindBuffer(GL_TEXTURE_BUFFER, 0);
    }
}

void ModelDeformation::bind() const {
    const GlEntryPoints& gl = device->gl();
    const struct {
        int unit;
        const GlTexture& texture;
    } units[] = {{pbrUnit::joints, jointTexture},
                 {pbrUnit::morphDeltas, deltaTexture},
                 {pbrUnit::morphWeights, weightTexture}};
    for (const auto& u : units) {
        // A kind the model does not use never had its texture made, and its unit is left as it
        // was.
        if (!u.texture) continue;
        gl.glActiveTexture(GL_TEXTURE0 + GLenum(u.unit));
        glBindTexture(GL_TEXTURE_BUFFER, u.texture.get());
    }
    // Unit 0 is made active again, so that later texture calls that choose no unit do not land on
    // one of these.
    gl.glActiveTexture(GL_TEXTURE0);
}

void ModelDeformation::unbind() const {
    const GlEntryPoints& gl = device->gl();
    for (const int unit : {pbrUnit::joints, pbrUnit::morphDeltas, pbrUnit::morphWeights}) {
        gl.glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        glBindTexture(GL_TEXTURE_BUFFER, 0);
    }
    gl.glActiveTexture(GL_TEXTURE0);
}

void ModelDeformation::disableInputs() const {
    // The device is null until upload has run, and then no input was enabled. After an upload that
    // failed, the flags may name inputs never enabled; GL accepts disabling those.
    if (device == nullptr) return;
    const GlEntryPoints& gl = device->gl();
    if (moving.skins) {
        gl.glDisableVertexAttribArray(pbrJointsInput);
        gl.glDisableVertexAttribArray(pbrWeightsInput);
    }
    if (moving.morphs) gl.glDisableVertexAttribArray(pbrMorphInput);
}
