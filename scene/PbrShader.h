// The viewer's own shading program: built from the sources compiled into the program, and
// the values of a frame, a model, a node and a material uploaded to it.
#pragma once

#include <string>

#include "gl/GlObject.h"
#include "import/ImportedModel.h"
#include "math/Mat4.h"
#include "math/Vec3.h"
#include "platform/win32.h"

class GlDevice;
class LoadFailure;
struct ShaderLights;
struct StudioEnvironment;

// The texture units of the maps, as the shader numbers them.
namespace pbrUnit {
inline constexpr int baseColor = 0;
inline constexpr int metallicRoughness = 1;
inline constexpr int normal = 2;
inline constexpr int occlusion = 3;
inline constexpr int emissive = 4;
inline constexpr int count = 5;
// The studio's reflections, a cube map, after the maps.
inline constexpr int studio = 5;
// What moves a skinned or morphed model's vertices, buffer textures after the studio: the
// joints' matrices (four RGBA texels a matrix, by rows), the morph targets' moves (three RGB
// texels a vertex and target: position, normal, tangent) and the meshes' weights (R).
inline constexpr int joints = 6;
inline constexpr int morphDeltas = 7;
inline constexpr int morphWeights = 8;

// Whether the unit's map holds a colour (sampled as sRGB) rather than numbers.
inline bool holdsColour(int unit) {
    return unit == baseColor || unit == emissive;
}
}  // namespace pbrUnit

// The first of the four inputs of a copy's transform (a matrix, a row an input).
inline constexpr GLuint pbrInstanceInput = 6;
// A skinned vertex's four joints (integers) and their weights, and a morphed vertex's first
// move in the morph targets' buffer (an integer), after the copy's transform.
inline constexpr GLuint pbrJointsInput = 10;
inline constexpr GLuint pbrWeightsInput = 11;
inline constexpr GLuint pbrMorphInput = 12;

// What moves a model's vertices in the shader: joints, morph targets. A model with neither
// gets a program without their inputs, and pays nothing for them.
struct VertexMotion {
    bool skins = false;
    bool morphs = false;
    bool operator==(const VertexMotion&) const = default;
};

// The map of a material that a unit samples.
const ModelTextureRef& mapOf(const ModelMaterial& material, int unit);

class PbrShader {
public:
    PbrShader() = default;
    PbrShader(const PbrShader&) = delete;
    PbrShader& operator=(const PbrShader&) = delete;
    ~PbrShader() { shutdown(); }

    // Compiles and links the program for vertices that carry these extras: what they do not
    // carry is neither passed on nor interpolated, which a software driver pays for at every
    // triangle and pixel. On failure why says which step failed and log holds what the driver
    // said, and nothing is left made.
    bool initialize(const GlDevice& device, VertexExtraKinds carried, LoadFailure& why,
                    std::string& log, VertexMotion motion = {});
    // The extras the program was built for, and what moves its vertices.
    VertexExtraKinds carries() const { return carried; }
    VertexMotion moves() const { return motion; }
    void shutdown();
    bool ready() const { return static_cast<bool>(program); }
    GLuint getProgram() const { return program.get(); }
    // The studio's reflections, a cube map of float levels, for unit pbrUnit::studio.
    GLuint getReflections() const { return reflections.get(); }

    // The frame's lens and key light (the studio was set as the program was built).
    // keyDirection is the way the key light travels, in the world.
    void uploadFrame(const Mat4& view, const Mat4& projection, const Vec3& keyDirection) const;
    // The model's own lights for the frame, after uploadFrame: with any, the key light is off
    // and the studio's light cut to a quarter; with none, the frame is lit as uploadFrame set.
    void uploadLights(const ShaderLights& lights) const;
    // What the model's vertices carry.
    void uploadModel(bool vFromBottom, bool vertexColours, bool vertexTangents) const;
    // A node's place (with the model's turn), and its normals' matrix with the view.
    void uploadWorld(const Mat4& world, const Mat4& view) const;
    // A part's material: maps says which of the units hold a map (bit per unit), sets which
    // read the second coordinates, rows each map's coordinate transform (six a map).
    void uploadMaterial(const ModelMaterial& material, int maps, int sets,
                        const float (&rows)[pbrUnit::count * 6]) const;
    // Whether the part draws lines or points, which without normals show their colour alone.
    void uploadFaceless(bool faceless) const;
    // Whether the node is drawn in instances, each placed by its transform input first.
    void uploadInstanced(bool instanced) const;
    // A skinned node's joints, jointCount matrices from the firstJoint'th in the joints'
    // buffer texture; a count of 0 for a node placed as a whole. Only for a program that
    // moves skins.
    void uploadSkin(int firstJoint, int jointCount) const;
    // A mesh's weights, targetCount of them from the firstWeight'th in the weights' buffer
    // texture; a count of 0 for a mesh without targets. Only for a program that moves morphs.
    void uploadMorph(int firstWeight, int targetCount) const;

private:
    GLint location(const char* name) const;
    void uploadStudio(const StudioEnvironment& studio) const;
    void makeReflections(const StudioEnvironment& studio);

    const GlDevice* device = nullptr;
    VertexExtraKinds carried;
    VertexMotion motion;
    GlProgram program;
    GlTexture reflections;
    struct Locations {
        GLint world, view, projection, normalMatrix;
        GLint maps, texCoordSets, uvRows, vFromBottom;
        GLint baseColorFactor, metallicFactor, roughnessFactor, normalScale, occlusionStrength,
            emissiveFactor, alphaMode, alphaCutoff, unlit, faceless, instanced, vertexColours,
            vertexTangents;
        GLint toKey, keyRadiance;
        GLint lightCount, lightRadiance, lightPositions, lightDirections, lightShapes, studioShare;
        GLint diffuseSh, reflectionLods;
        GLint firstJoint, jointCount, firstWeight, targetCount;
    } at = {};
};
