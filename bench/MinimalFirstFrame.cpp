// torvex_bench_minimal: the least a program must do to present the real program's first
// frame, over the same platform layer: the same hidden bootstrap window and context for the
// entry points, the same full-screen window and 4.0 context, the same texture uploaded and
// mipmapped, the same two shaders compiled and linked, the same mesh in buffers, one draw,
// one swap. The mesh and the texture are read as the program reads them (its own readers:
// the same parallel reads and parse on the same threads, v turned over as it is read, no
// text left when the vertices go to GL), each copy released once GL holds it; the shaders
// are taken with one fread each. The start-up benchmark holds the real program against it,
// so the ratio is what the program adds around its readers.
#include <cstdio>

#include <memory>

#include "bench/BareGlWindow.h"
#include "bench/PlainReaders.h"
#include "gl/GlConstants.h"
#include "gl/GlEntryPoints.h"
#include "import/own/ModelFile.h"
#include "import/own/TgaFile.h"
#include "math/MatrixBuilders.h"
#include "platform/win32.h"
#include "scene/SceneTexts.h"

using namespace glc;

namespace {

const wchar_t* const className = L"TorvexMinimal";
constexpr float fieldOfView = 0.7853982f;
constexpr float screenNear = 0.1f;
constexpr float screenDepth = 1000.0f;

GlEntryPoints gl;

constexpr const char* tool = "torvex_bench_minimal";

bool fail(const char* what) {
    return bareGl::fail(tool, what);
}

bool uploadTexture() {
    TgaImage image;
    if (!loadTgaFile(sceneText::textureFile, image)) return fail("cannot read the texture");
    gl.glActiveTexture(GL_TEXTURE0);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    image.pixels = PixelBytes{};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.glGenerateMipmap(GL_TEXTURE_2D);
    return true;
}

bool compileShader(GLuint shader, const char* path) {
    WholeFile file;
    if (!readWholeFile(path, file)) return fail("cannot read a shader");
    return bareGl::compileShader(shader, file.bytes.get(), tool, gl);
}

bool buildProgram(GLuint& program) {
    const GLuint vertexShader = gl.glCreateShader(GL_VERTEX_SHADER);
    const GLuint fragmentShader = gl.glCreateShader(GL_FRAGMENT_SHADER);
    if (!compileShader(vertexShader, sceneText::vertexShaderFile) ||
        !compileShader(fragmentShader, sceneText::fragmentShaderFile)) {
        return false;
    }
    program = gl.glCreateProgram();
    gl.glAttachShader(program, vertexShader);
    gl.glAttachShader(program, fragmentShader);
    gl.glBindAttribLocation(program, 0, "inputPosition");
    gl.glBindAttribLocation(program, 1, "inputTexCoord");
    gl.glBindAttribLocation(program, 2, "inputNormal");
    gl.glLinkProgram(program);
    GLint status = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == 1 || fail("the shaders do not link");
}

bool uploadMesh(GLsizei& indexCount) {
    ModelData model;
    if (!loadModelFile(sceneText::modelFile, model, nullptr, ModelReading{.vFromBottom = true})) {
        return fail("cannot read the mesh");
    }
    std::unique_ptr<GLuint[]> indices(new GLuint[model.vertexCount]);
    for (int i = 0; i < model.vertexCount; ++i) indices[i] = static_cast<GLuint>(i);
    GLuint vertexArray = 0;
    GLuint buffers[2] = {};
    gl.glGenVertexArrays(1, &vertexArray);
    gl.glBindVertexArray(vertexArray);
    gl.glGenBuffers(2, buffers);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr{model.vertexCount} * 32, model.vertices.data(),
                    GL_STATIC_DRAW);
    model.vertices = VertexList{};
    constexpr GLint components[] = {3, 2, 3};
    constexpr size_t offsets[] = {0, 12, 20};
    for (GLuint index = 0; index < 3; ++index) {
        gl.glEnableVertexAttribArray(index);
        gl.glVertexAttribPointer(index, components[index], GL_FLOAT, GL_FALSE, 32,
                                 reinterpret_cast<const void*>(offsets[index]));
    }
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr{model.vertexCount} * 4, indices.get(),
                    GL_STATIC_DRAW);
    indexCount = model.vertexCount;
    return true;
}

void setUniforms(GLuint program, float aspect) {
    const Mat4 world = rotationY(0.0f);
    const Mat4 view = lookAtLH({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, -9.0f}, {0.0f, 1.0f, 0.0f});
    const Mat4 projection = perspectiveFovLH(fieldOfView, aspect, screenNear, screenDepth);
    const GLfloat direction[] = {1.0f, 0.0f, 0.0f};
    const GLfloat diffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat ambient[] = {0.15f, 0.15f, 0.15f, 1.0f};
    gl.glUseProgram(program);
    gl.glUniformMatrix4fv(gl.glGetUniformLocation(program, "worldMatrix"), 1, GL_FALSE,
                          world.data());
    gl.glUniformMatrix4fv(gl.glGetUniformLocation(program, "viewMatrix"), 1, GL_FALSE, view.data());
    gl.glUniformMatrix4fv(gl.glGetUniformLocation(program, "projectionMatrix"), 1, GL_FALSE,
                          projection.data());
    gl.glUniform1i(gl.glGetUniformLocation(program, "shaderTexture"), 0);
    gl.glUniform3fv(gl.glGetUniformLocation(program, "lightDirection"), 1, direction);
    gl.glUniform4fv(gl.glGetUniformLocation(program, "diffuseLightColor"), 1, diffuse);
    gl.glUniform4fv(gl.glGetUniformLocation(program, "ambientLight"), 1, ambient);
}

bool drawFirstFrame() {
    if (!bareGl::prepare(className, tool, gl)) return false;

    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    DEVMODEW mode = {};
    mode.dmSize = sizeof(mode);
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmBitsPerPel = 32;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN);
    HWND window = bareGl::createWindow(className, width, height);
    HDC dc = GetDC(window);
    if (!dc || !bareGl::createContext(dc, tool, gl)) return false;
    // The program's own depth and culling.
    glClearDepth(1.0);
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    ShowWindow(window, SW_SHOW);
    SetFocus(window);

    GLsizei indexCount = 0;
    GLuint program = 0;
    if (!uploadMesh(indexCount) || !uploadTexture() || !buildProgram(program)) return false;
    setUniforms(program, static_cast<float>(width) / static_cast<float>(height));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    SwapBuffers(dc);

    ChangeDisplaySettingsW(nullptr, 0);
    return true;
}

}  // namespace

// The process ends straight after the frame, so what was made is left to its exit.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return drawFirstFrame() ? 0 : 1;
}
