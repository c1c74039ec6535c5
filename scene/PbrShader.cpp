// Building the viewer's shading program and uploading its values.
#include "scene/PbrShader.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "math/MatrixBuilders.h"
#include "platform/LoadFailure.h"
#include "scene/FileLights.h"
#include "scene/PbrShaderSource.h"
#include "scene/ShaderProgramBuild.h"
#include "scene/StudioEnvironment.h"

using namespace glc;

namespace {

// The inputs, at the indices of the model's vertex layout: the interleaved vertex's three,
// then the extras' tangent, second coordinates and colour, then a copy's transform.
constexpr AttributeBinding attributeBindings[] = {
    {0, "inputPosition"},
    {1, "inputTexCoord"},
    {2, "inputNormal"},
    {3, "inputTangent"},
    {4, "inputTexCoord1"},
    {5, "inputColour"},
    // A matrix takes four inputs, 6 to 9.
    {pbrInstanceInput, "inputInstance"},
    {pbrJointsInput, "inputJoints"},
    {pbrWeightsInput, "inputWeights"},
    {pbrMorphInput, "inputMorph"},
};

const char* const samplerNames[pbrUnit::count] = {"baseColorMap", "metallicRoughnessMap",
                                                  "normalMap", "occlusionMap", "emissiveMap"};

// The key light's strength: with the studio, a white diffuse surface facing the viewer
// comes out a light grey short of white.
constexpr float keyRadiance = 1.6f;

// What is left of the studio's light under a model's own lights: enough that the sides they
// leave dark still show their shape and colour, little enough that the lights are what shows.
constexpr float studioShareUnderFileLights = 0.25f;

// The source's first line (its version) and the switches for what the vertices carry,
// ahead of the rest.
std::string sourceFor(const char* source, VertexExtraKinds carried, VertexMotion motion) {
    const char* rest = std::strchr(source, '\n');
    rest = rest != nullptr ? rest + 1 : source;
    std::string text(source, rest);
    if (carried.tangents) text += "#define VERTEX_TANGENTS\n";
    if (carried.secondTexCoords) text += "#define SECOND_TEXCOORDS\n";
    if (carried.colours) text += "#define VERTEX_COLOURS\n";
    if (motion.skins) text += "#define SKINS\n";
    if (motion.morphs) text += "#define MORPHS\n";
    text += rest;
    return text;
}

}  // namespace

const ModelTextureRef& mapOf(const ModelMaterial& material, int unit) {
    switch (unit) {
        case pbrUnit::metallicRoughness:
            return material.metallicRoughnessTexture;
        case pbrUnit::normal:
            return material.normalTexture;
        case pbrUnit::occlusion:
            return material.occlusionTexture;
        case pbrUnit::emissive:
            return material.emissiveTexture;
        default:
            return material.baseColorTexture;
    }
}

bool PbrShader::initialize(const GlDevice& glDevice, VertexExtraKinds extras, LoadFailure& why,
                           std::string& log, VertexMotion moving) {
    shutdown();
    device = &glDevice;
    carried = extras;
    motion = moving;
    const GlEntryPoints& gl = glDevice.gl();
    try {
        const std::string vertexSource = sourceFor(pbrSource::vertex, carried, motion);
        const std::string fragmentSource = sourceFor(pbrSource::fragment, carried, motion);
        ShaderBuildFailure failure;
        GlProgram linked = buildShaderProgram(gl, vertexSource.c_str(), fragmentSource.c_str(),
                                              attributeBindings, failure);
        if (!linked) {
            log = std::move(failure.log);
            if (failure.stage != nullptr)
                why.set("the viewer's own %s shader does not compile on this driver",
                        failure.stage);
            else
                why.set("the viewer's own shading program does not link on this driver");
            return false;
        }
        program = std::move(linked);
    } catch (const std::bad_alloc&) {
        why.set("no memory for the viewer's shading program's log");
        return false;
    }

    at = {
        .world = location("worldMatrix"),
        .view = location("viewMatrix"),
        .projection = location("projectionMatrix"),
        .normalMatrix = location("normalMatrix"),
        .maps = location("maps"),
        .texCoordSets = location("texCoordSets"),
        .uvRows = location("uvRows"),
        .vFromBottom = location("vFromBottom"),
        .baseColorFactor = location("baseColorFactor"),
        .metallicFactor = location("metallicFactor"),
        .roughnessFactor = location("roughnessFactor"),
        .normalScale = location("normalScale"),
        .occlusionStrength = location("occlusionStrength"),
        .emissiveFactor = location("emissiveFactor"),
        .alphaMode = location("alphaMode"),
        .alphaCutoff = location("alphaCutoff"),
        .unlit = location("unlit"),
        .faceless = location("faceless"),
        .instanced = location("instanced"),
        .vertexColours = location("vertexColours"),
        .vertexTangents = location("vertexTangents"),
        .toKey = location("toKey"),
        .keyRadiance = location("keyRadiance"),
        .lightCount = location("lightCount"),
        .lightRadiance = location("lightRadiance"),
        .lightPositions = location("lightPositions"),
        .lightDirections = location("lightDirections"),
        .lightShapes = location("lightShapes"),
        .studioShare = location("studioShare"),
        .diffuseSh = location("diffuseSh"),
        .reflectionLods = location("reflectionLods"),
        .firstJoint = location("firstJoint"),
        .jointCount = location("jointCount"),
        .firstWeight = location("firstWeight"),
        .targetCount = location("targetCount"),
    };
    // The units and the studio never change: set once while the program is current.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    gl.glUseProgram(program.get());
    for (int unit = 0; unit < pbrUnit::count; ++unit)
        gl.glUniform1i(location(samplerNames[unit]), unit);
    gl.glUniform1i(location("studioReflections"), pbrUnit::studio);
    if (motion.skins) gl.glUniform1i(location("jointMatrices"), pbrUnit::joints);
    if (motion.morphs) {
        gl.glUniform1i(location("morphDeltas"), pbrUnit::morphDeltas);
        gl.glUniform1i(location("morphWeights"), pbrUnit::morphWeights);
    }
    const StudioEnvironment studio = makeStudio();
    uploadStudio(studio);
    gl.glUseProgram(static_cast<GLuint>(previous));
    try {
        makeReflections(studio);
    } catch (const std::bad_alloc&) {
        shutdown();
        why.set("no memory for the viewer's studio");
        return false;
    }
    return true;
}

// Made on the CPU and uploaded once, level by level: the few texels of each are cheaper to
// work out exactly than to draw, and the shader then reads one texel blend a pixel.
void PbrShader::makeReflections(const StudioEnvironment& studio) {
    const GlEntryPoints& gl = device->gl();
    const StudioReflections levels = prefilterReflections(studio);
    reflections = makeGlObject<glKind::Texture>(gl);
    // Made on the studio's unit, whose cube map binding nothing else uses.
    gl.glActiveTexture(GL_TEXTURE0 + pbrUnit::studio);
    glBindTexture(GL_TEXTURE_CUBE_MAP, reflections.get());
    for (int level = 0; level < StudioReflections::levelCount; ++level) {
        const int size = StudioReflections::sizeOf(level);
        const std::size_t faceFloats = static_cast<std::size_t>(size) * size * 3;
        for (int face = 0; face < StudioReflections::faceCount; ++face) {
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), level,
                         GL_RGB16F, size, size, 0, GL_RGB, GL_FLOAT,
                         levels.levels[level].data() + faceFloats * face);
        }
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, StudioReflections::levelCount - 1);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    gl.glActiveTexture(GL_TEXTURE0);
}

void PbrShader::shutdown() {
    reflections.reset();
    program.reset();
    device = nullptr;
}

GLint PbrShader::location(const char* name) const {
    return device->gl().glGetUniformLocation(program.get(), name);
}

void PbrShader::uploadFrame(const Mat4& view, const Mat4& projection,
                            const Vec3& keyDirection) const {
    const GlEntryPoints& gl = device->gl();
    gl.glUniformMatrix4fv(at.view, 1, GL_FALSE, view.data());
    gl.glUniformMatrix4fv(at.projection, 1, GL_FALSE, projection.data());
    // Into the view's frame, as a row vector times the view's turn, then turned round and
    // made unit here, once, rather than at every pixel.
    const float* v = view.m;
    float toward[3] = {
        -(keyDirection.x * v[0] + keyDirection.y * v[4] + keyDirection.z * v[8]),
        -(keyDirection.x * v[1] + keyDirection.y * v[5] + keyDirection.z * v[9]),
        -(keyDirection.x * v[2] + keyDirection.y * v[6] + keyDirection.z * v[10]),
    };
    const float length =
        std::sqrt(toward[0] * toward[0] + toward[1] * toward[1] + toward[2] * toward[2]);
    if (length > 0.0f) {
        for (float& component : toward) component /= length;
    }
    gl.glUniform3fv(at.toKey, 1, toward);
    const float radiance[3] = {keyRadiance, keyRadiance, keyRadiance};
    gl.glUniform3fv(at.keyRadiance, 1, radiance);
}

void PbrShader::uploadLights(const ShaderLights& lights) const {
    const GlEntryPoints& gl = device->gl();
    gl.glUniform1i(at.lightCount, lights.count);
    if (lights.count <= 0) return;
    const GLsizei count = lights.count;
    gl.glUniform3fv(at.lightRadiance, count, lights.radiance[0]);
    gl.glUniform3fv(at.lightPositions, count, lights.position[0]);
    gl.glUniform3fv(at.lightDirections, count, lights.direction[0]);
    // Kind, range and cone in one vector a light.
    float shapes[maxFileLights][4];
    for (int i = 0; i < lights.count; ++i) {
        shapes[i][0] = static_cast<float>(lights.kind[i]);
        shapes[i][1] = lights.range[i];
        shapes[i][2] = lights.cone[i][0];
        shapes[i][3] = lights.cone[i][1];
    }
    gl.glUniform4fv(at.lightShapes, count, shapes[0]);
    gl.glUniform1f(at.studioShare, studioShareUnderFileLights);
    const float none[3] = {0.0f, 0.0f, 0.0f};
    gl.glUniform3fv(at.keyRadiance, 1, none);
}

// The studio stands about the viewer, so its values never change: set once.
void PbrShader::uploadStudio(const StudioEnvironment& studio) const {
    const GlEntryPoints& gl = device->gl();
    gl.glUniform3fv(at.diffuseSh, 9, studio.diffuseSh[0]);
    gl.glUniform1f(at.reflectionLods, static_cast<float>(StudioReflections::levelCount - 1));
}

void PbrShader::uploadModel(bool vFromBottom, bool vertexColours, bool vertexTangents) const {
    const GlEntryPoints& gl = device->gl();
    gl.glUniform1i(at.vFromBottom, vFromBottom ? 1 : 0);
    gl.glUniform1i(at.vertexColours, vertexColours ? 1 : 0);
    gl.glUniform1i(at.vertexTangents, vertexTangents ? 1 : 0);
}

void PbrShader::uploadWorld(const Mat4& world, const Mat4& view) const {
    const GlEntryPoints& gl = device->gl();
    gl.glUniformMatrix4fv(at.world, 1, GL_FALSE, world.data());
    // The normals turn by the inverse of world and view's 3 x 3 part (GLSL reads it
    // transposed): its cofactors over its determinant, laid out as the shader reads them.
    const Mat4 placed = multiply(world, view);
    auto r = [&](int row, int column) { return placed.m[4 * row + column]; };
    float cofactor[9];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int r0 = (row + 1) % 3, r1 = (row + 2) % 3;
            const int c0 = (column + 1) % 3, c1 = (column + 2) % 3;
            cofactor[3 * row + column] = r(r0, c0) * r(r1, c1) - r(r0, c1) * r(r1, c0);
        }
    }
    const float determinant = r(0, 0) * cofactor[0] + r(0, 1) * cofactor[1] + r(0, 2) * cofactor[2];
    const float scale = std::fabs(determinant) > 1e-30f ? 1.0f / determinant : 1.0f;
    for (float& value : cofactor) value *= scale;
    gl.glUniformMatrix3fv(at.normalMatrix, 1, GL_FALSE, cofactor);
}

void PbrShader::uploadMaterial(const ModelMaterial& material, int maps, int sets,
                               const float (&rows)[pbrUnit::count * 6]) const {
    const GlEntryPoints& gl = device->gl();
    gl.glUniform1i(at.maps, maps);
    gl.glUniform1i(at.texCoordSets, sets);
    gl.glUniform3fv(at.uvRows, pbrUnit::count * 2, rows);
    gl.glUniform4fv(at.baseColorFactor, 1, material.baseColor);
    gl.glUniform1f(at.metallicFactor, material.metallic);
    gl.glUniform1f(at.roughnessFactor, material.roughness);
    gl.glUniform1f(at.normalScale, material.normalScale);
    gl.glUniform1f(at.occlusionStrength, material.occlusionStrength);
    gl.glUniform3fv(at.emissiveFactor, 1, material.emissive);
    const int mode = material.alphaMode == AlphaMode::mask    ? 1
                     : material.alphaMode == AlphaMode::blend ? 2
                                                              : 0;
    gl.glUniform1i(at.alphaMode, mode);
    gl.glUniform1f(at.alphaCutoff, material.alphaCutoff);
    gl.glUniform1i(at.unlit, material.unlit ? 1 : 0);
}

void PbrShader::uploadFaceless(bool faceless) const {
    device->gl().glUniform1i(at.faceless, faceless ? 1 : 0);
}

void PbrShader::uploadInstanced(bool instanced) const {
    device->gl().glUniform1i(at.instanced, instanced ? 1 : 0);
}

void PbrShader::uploadSkin(int firstJoint, int jointCount) const {
    const GlEntryPoints& gl = device->gl();
    gl.glUniform1i(at.firstJoint, firstJoint);
    gl.glUniform1i(at.jointCount, jointCount);
}

void PbrShader::uploadMorph(int firstWeight, int targetCount) const {
    const GlEntryPoints& gl = device->gl();
    gl.glUniform1i(at.firstWeight, firstWeight);
    gl.glUniform1i(at.targetCount, targetCount);
}
