// The scene's GL objects one at a time, on the program's real context: what
// the mesh puts in its buffers, and which uniform values reach the program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gl/GlConstants.h"
#include "import/own/ModelFile.h"
#include "math/MatrixBuilders.h"
#include "scene/LightShader.h"
#include "scene/MaterialBinding.h"
#include "scene/Model.h"
#include "scene/ModelLoad.h"
#include "scene/SceneFailure.h"
#include "scene/SceneTexts.h"
#include "tests/support/BrokenShaders.h"
#include "tests/support/DataTree.h"
#include "tests/support/GlSession.h"
#include "tests/support/ProgramTest.h"

using namespace testing_support;

namespace {

// Queries the program itself never makes.
constexpr GLenum GL_VERTEX_ARRAY_BINDING = 0x85B5;
constexpr GLenum GL_ELEMENT_ARRAY_BUFFER_BINDING = 0x8895;
constexpr GLenum GL_VERTEX_ATTRIB_ARRAY_ENABLED = 0x8622;
constexpr GLenum GL_VERTEX_ATTRIB_ARRAY_SIZE = 0x8623;
constexpr GLenum GL_VERTEX_ATTRIB_ARRAY_STRIDE = 0x8624;
constexpr GLenum GL_VERTEX_ATTRIB_ARRAY_TYPE = 0x8625;
constexpr GLenum GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING = 0x889F;
constexpr GLenum GL_VERTEX_ATTRIB_ARRAY_POINTER = 0x8645;
constexpr GLenum GL_BUFFER_SIZE = 0x8764;

using GetBufferSubData = void(APIENTRY*)(GLenum, GLsizeiptr, GLsizeiptr, void*);
using GetBufferParameteriv = void(APIENTRY*)(GLenum, GLenum, GLint*);
using GetVertexAttribiv = void(APIENTRY*)(GLuint, GLenum, GLint*);
using GetVertexAttribPointerv = void(APIENTRY*)(GLuint, GLenum, void**);
using GetUniformfv = void(APIENTRY*)(GLuint, GLint, GLfloat*);
using GetUniformiv = void(APIENTRY*)(GLuint, GLint, GLint*);

// Eight numbers a row, in the order ModelVertex holds them: position, texture coordinate, normal.
// The three tv values, 0.25, 0.0 and 1.0, each change when turned over as 1 - tv, so a coordinate
// left as it was would show in every vertex.
const char* const threeVertices =
    "Vertex Count: 3\n\nData:\n\n"
    "-1.0 1.0 -1.0 0.0 0.25 0.0 0.0 -1.0\n"
    "1.0 1.0 -1.0 1.0 0.0 0.0 0.0 -1.0\n"
    "-1.0 -1.0 -1.0 0.0 1.0 0.0 0.0 -1.0\n";

// Reads a whole buffer back through the driver, its length taken from GL_BUFFER_SIZE, which counts
// bytes: 12 bytes of GLuint give three elements. T must divide that size exactly, because the copy
// writes all the bytes whatever the vector holds. An empty buffer gives an empty vector.
template <typename T>
std::vector<T> bufferContents(GlSession& gl, GLenum target, GLuint buffer) {
    // The buffer stays bound to target afterwards. An element array binding belongs to the bound
    // vertex array, so callers pass the index buffer already bound there and the vertex array
    // keeps the one it had.
    gl.glDevice()->gl().glBindBuffer(target, buffer);
    GLint size = 0;
    gl.query<GetBufferParameteriv>("glGetBufferParameteriv")(target, GL_BUFFER_SIZE, &size);
    std::vector<T> contents(static_cast<std::size_t>(size) / sizeof(T));
    gl.query<GetBufferSubData>("glGetBufferSubData")(target, 0, size, contents.data());
    return contents;
}

// Each test starts the program's window and context itself, after laying out its data.
class ModelOnTheGpu : public ProgramTest {};

TEST_F(ModelOnTheGpu, TurnsTheTextureCoordinateOverAndLaysOutTheThreeInputs) {
    DataTree data;
    data.write(sceneText::modelFile, threeVertices);
    GlSession gl;
    ASSERT_TRUE(gl.ok());
    LoadedModel model;
    SceneFailure failure;
    ASSERT_TRUE(loadModel(*gl.glDevice(), SceneFiles(), model, failure)) << failure.reason.text();
    EXPECT_EQ(model.model->getIndexCount(), 3);

    // The attribute queries and the index buffer lookup below read the state of whichever vertex
    // array is bound, so they describe the model only because loadModel leaves its vertex array
    // bound.
    GLint vertexArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    EXPECT_NE(vertexArray, 0) << "the vertex array stays bound";

    struct Attribute {
        GLuint index;
        GLint components;
        std::size_t offset;
    };
    // Offsets are in bytes, with four to a float: three for the position put the texture
    // coordinate at 12, two more put the normal at 20, and its three end the vertex at 32, the
    // stride expected below.
    const Attribute layout[] = {
        {.index = 0, .components = 3, .offset = 0},
        {.index = 1, .components = 2, .offset = 12},
        {.index = 2, .components = 3, .offset = 20},
    };
    auto attribute = gl.query<GetVertexAttribiv>("glGetVertexAttribiv");
    GLint vertexBuffer = 0;
    for (const Attribute& expected : layout) {
        GLint enabled = 0, size = 0, stride = 0, type = 0, buffer = 0;
        void* offset = nullptr;
        attribute(expected.index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        attribute(expected.index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        attribute(expected.index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        attribute(expected.index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        attribute(expected.index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        // For an attribute fed from a buffer, GL hands back the byte offset in the form of a
        // pointer. It is compared as a number and never dereferenced.
        gl.query<GetVertexAttribPointerv>("glGetVertexAttribPointerv")(
            expected.index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        EXPECT_EQ(enabled, 1) << "attribute " << expected.index;
        EXPECT_EQ(size, expected.components) << "attribute " << expected.index;
        EXPECT_EQ(stride, 32) << "attribute " << expected.index;
        EXPECT_EQ(type, static_cast<GLint>(glc::GL_FLOAT)) << "attribute " << expected.index;
        EXPECT_EQ(reinterpret_cast<std::size_t>(offset), expected.offset);
        EXPECT_NE(buffer, 0);
        // Keeps the buffer of the last attribute in the table, which is the one read back below.
        vertexBuffer = buffer;
    }

    // tv 0.25 in the file is 0.75 on the GPU; everything else goes up as read.
    const std::vector<ModelVertex> vertices =
        bufferContents<ModelVertex>(gl, glc::GL_ARRAY_BUFFER, static_cast<GLuint>(vertexBuffer));
    // Stops the test here on a wrong count, since the checks below index up to vertices[2].
    ASSERT_EQ(vertices.size(), 3u);
    const ModelVertex& first = vertices[0];
    const float expected[8] = {-1.0f, 1.0f, -1.0f, 0.0f, 0.75f, 0.0f, 0.0f, -1.0f};
    const float actual[8] = {first.x,  first.y,  first.z,  first.tu,
                             first.tv, first.nx, first.ny, first.nz};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << "value " << i;
    // The other two rows turned over: 1 - 0.0 is 1.0, and 1 - 1.0 is 0.0.
    EXPECT_FLOAT_EQ(vertices[1].tv, 1.0f);
    EXPECT_FLOAT_EQ(vertices[2].tv, 0.0f);

    // The vertex array records its index buffer, so the binding query finds it without the model
    // having to expose the name.
    GLint indexBuffer = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBuffer);
    EXPECT_EQ(
        bufferContents<GLuint>(gl, glc::GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(indexBuffer)),
        (std::vector<GLuint>{0, 1, 2}));

    // Only the model itself is reset, while the session's context still exists to delete objects
    // on. The empty list then shows that nothing loadModel made outlives the model.
    model.model.reset();
    EXPECT_EQ(probe::glObjectsAlive(), std::vector<std::string>{});
}

// A count of zero is a valid file, not a failure: the load succeeds, the index count is 0, and
// drawing such a model has to get through as well. The draw has no expectation of its own.
TEST_F(ModelOnTheGpu, ACountOfZeroBuildsEmptyBuffers) {
    DataTree data;
    data.write(sceneText::modelFile, "Vertex Count: 0\n\nData:\n\n");
    GlSession gl;
    ASSERT_TRUE(gl.ok());
    LoadedModel model;
    SceneFailure failure;
    ASSERT_TRUE(loadModel(*gl.glDevice(), SceneFiles(), model, failure)) << failure.reason.text();
    EXPECT_EQ(model.model->getIndexCount(), 0);
    GLint indexBuffer = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBuffer);
    EXPECT_TRUE(
        bufferContents<GLuint>(gl, glc::GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(indexBuffer))
            .empty());
    // Declared after the session, as the model is, so both are destroyed before it if an assertion
    // ends the test early.
    LightShader shader;
    ASSERT_TRUE(shader.initialize(*gl.glDevice(), SceneFiles(), failure));
    {
        // The inner block ends the binding's life before the model is reset.
        MaterialBinding binding(*gl.glDevice(), shader, Vec4{1, 1, 1, 1}, Vec4{0, 0, 0, 1});
        model.model->draw(shader, binding, identity());
    }
    model.model.reset();
}

// Every file is read before any GL object exists, so a refused file leaves nothing behind,
// and the failure names the file that failed.
TEST_F(ModelOnTheGpu, AFailedLoadNamesItsFileAndLeavesNoGlObject) {
    // Tree and session are made anew in each round, so one file at a time is missing and the
    // objects counted at the end belong to this round's load alone.
    for (const char* brokenFile : {sceneText::modelFile, sceneText::textureFile}) {
        DataTree data;
        data.remove(brokenFile);
        GlSession gl;
        ASSERT_TRUE(gl.ok());
        LoadedModel model;
        SceneFailure failure;
        EXPECT_FALSE(loadModel(*gl.glDevice(), SceneFiles(), model, failure)) << brokenFile;
        // Compares the characters of the two names, not their pointers.
        EXPECT_STREQ(failure.file, brokenFile);
        EXPECT_FALSE(failure.reason.empty()) << brokenFile;
        EXPECT_EQ(model.model, nullptr);
        EXPECT_EQ(probe::glObjectsAlive(), std::vector<std::string>{}) << brokenFile;
    }
}

// What the shader was given: each uniform's values read back from the program,
// empty when the program lacks it.
struct Values {
    // No value here is all zeros, which is what a uniform holds after linking, so one that was
    // never uploaded cannot pass for one that was.
    Mat4 world = rotationY(0.5f);
    // Not a real view matrix: sixteen different numbers, so a transposed or shifted upload would
    // read back differently.
    Mat4 view = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
    Mat4 projection = perspectiveFovLH(0.785f, 1.25f, 0.1f, 1000.0f);
    Vec3 direction = {0.0f, -0.6f, 0.8f};
    Vec4 diffuse = {0.9f, 0.8f, 0.7f, 1.0f};
    Vec4 ambient = {0.1f, 0.2f, 0.3f, 0.4f};
};

// count must be the uniform's full number of floats, 16 for a mat4 or 3 for a vec3, because
// glGetUniformfv writes as many as the uniform has. The empty result for a missing uniform equals
// no expected list, so uploaded() reports it as false.
std::vector<float> uniformValues(GlSession& gl, GLuint program, const char* name, int count) {
    const GLint location = gl.glDevice()->gl().glGetUniformLocation(program, name);
    if (location == -1) return {};
    std::vector<float> values(static_cast<std::size_t>(count));
    gl.query<GetUniformfv>("glGetUniformfv")(program, location, values.data());
    return values;
}

std::vector<float> floats(const float* values, int count) {
    return std::vector<float>(values, values + count);
}

// A sampler starts on unit 0, the unit the upload sets, so the test first
// points it elsewhere to see whether the upload happened.
void moveSamplerOffUnitZero(GlSession& gl, GLuint program) {
    // glUniform1i acts on the program in use, so the caller must have made this one current first.
    const GLint location = gl.glDevice()->gl().glGetUniformLocation(program, "shaderTexture");
    if (location != -1) gl.glDevice()->gl().glUniform1i(location, 5);
}

// Which of the seven uniforms hold the uploaded values.
std::vector<bool> uploaded(GlSession& gl, GLuint program, const Values& sent) {
    const std::vector<float> zeros16(16, 0.0f), zeros4(4, 0.0f), zeros3(3, 0.0f);
    // Positions matter, as the tests compare the whole list: 0 to 2 are the matrices, 3 the
    // sampler, 4 the light direction, 5 the diffuse colour and 6 the ambient light.
    std::vector<bool> result;
    auto check = [&](const char* name, const float* value, int count) {
        // Exact equality is enough, because the floats come back as they were sent, with no
        // arithmetic between.
        result.push_back(uniformValues(gl, program, name, count) == floats(value, count));
    };
    check("worldMatrix", sent.world.data(), 16);
    check("viewMatrix", sent.view.data(), 16);
    check("projectionMatrix", sent.projection.data(), 16);
    GLint unit = -1;
    const GLint samplerAt = gl.glDevice()->gl().glGetUniformLocation(program, "shaderTexture");
    // Unit 0 counts as uploaded only if moveSamplerOffUnitZero ran before the upload; otherwise
    // the sampler's starting value would pass too.
    if (samplerAt != -1) gl.query<GetUniformiv>("glGetUniformiv")(program, samplerAt, &unit);
    result.push_back(samplerAt != -1 && unit == 0);
    // Reads on from the first member, so it relies on the vector's floats lying side by side in
    // memory.
    check("lightDirection", &sent.direction.x, 3);
    check("diffuseLightColor", &sent.diffuse.x, 4);
    check("ambientLight", &sent.ambient.x, 4);
    return result;
}

// One shader source edited until a uniform no longer affects any output, so that the linker drops
// it and its location becomes -1.
struct UnusedUniform {
    const char* name;
    const char* file;
    std::vector<std::pair<std::string, std::string>> edits;  // how the source stops using it
    // The list uploaded() should return, in its order.
    std::vector<bool> uploaded;
};

class LightShaderUniforms : public ProgramTest {};

TEST_F(LightShaderUniforms, AllSevenReachTheLinkedProgram) {
    GlSession gl;
    ASSERT_TRUE(gl.ok());
    LightShader shader;
    SceneFailure failure;
    ASSERT_TRUE(shader.initialize(*gl.glDevice(), SceneFiles(), failure));
    gl.glDevice()->gl().glUseProgram(shader.getProgram());
    moveSamplerOffUnitZero(gl, shader.getProgram());

    const Values sent;
    EXPECT_TRUE(shader.setShaderParameters(*gl.glDevice(), sent.world, sent.view, sent.projection,
                                           sent.direction, sent.diffuse, sent.ambient));
    EXPECT_EQ(uploaded(gl, shader.getProgram(), sent), std::vector<bool>(7, true));

    // GL puts off deleting a program that is still in use, so it is released before shutdown and
    // the check for objects left alive.
    gl.glDevice()->gl().glUseProgram(0);
    shader.shutdown();
    EXPECT_EQ(probe::glObjectsAlive(), std::vector<std::string>{});
}

TEST_F(LightShaderUniforms, AUniformTheLinkerDroppedStopsTheUploadAtItsRow) {
    // The upload stops at the first uniform it cannot find. Without worldMatrix, row 0, nothing
    // goes up; without lightDirection, row 4, the three matrices and the sampler do; without
    // ambientLight, row 6, only that last one is absent. Each edit list has to remove every use of
    // its uniform, which takes two replacements for worldMatrix.
    const UnusedUniform cases[] = {
        {.name = "worldMatrix",
         .file = sceneText::vertexShaderFile,
         .edits = {{"worldMatrix * vec4", "vec4"}, {"mat3(worldMatrix)", "mat3(1.0)"}},
         .uploaded = {false, false, false, false, false, false, false}},
        {.name = "lightDirection",
         .file = sceneText::fragmentShaderFile,
         .edits = {{"-lightDirection", "vec3(-1.0, 0.0, 0.0)"}},
         .uploaded = {true, true, true, true, false, false, false}},
        {.name = "ambientLight",
         .file = sceneText::fragmentShaderFile,
         .edits = {{"ambientLight + ", ""}},
         .uploaded = {true, true, true, true, true, true, false}},
    };
    for (const UnusedUniform& c : cases) {
        DataTree data;
        // Read from this round's own tree, so the edits of one case do not carry over into the
        // next.
        std::string source = data.read(c.file);
        for (const auto& [from, to] : c.edits) source = replaced(source, from, to);
        data.write(c.file, source);
        GlSession gl;
        ASSERT_TRUE(gl.ok());
        LightShader shader;
        SceneFailure failure;
        // A dropped uniform does not make the build fail; it comes to light only when
        // setShaderParameters looks for it.
        ASSERT_TRUE(shader.initialize(*gl.glDevice(), SceneFiles(), failure)) << c.name;
        gl.glDevice()->gl().glUseProgram(shader.getProgram());
        moveSamplerOffUnitZero(gl, shader.getProgram());

        const Values sent;
        EXPECT_FALSE(shader.setShaderParameters(*gl.glDevice(), sent.world, sent.view,
                                                sent.projection, sent.direction, sent.diffuse,
                                                sent.ambient))
            << c.name;
        // The rows before it went up; it and the rows after it did not.
        EXPECT_EQ(uploaded(gl, shader.getProgram(), sent), c.uploaded) << c.name;

        gl.glDevice()->gl().glUseProgram(0);
        shader.shutdown();
    }
}

}  // namespace
