// torvex_bench_glb_floor: the least a viewer must do to show a GLB's first frame, over the
// same platform layer as the program: the file read once, its JSON's mesh looked up, the
// binary chunk's vertex views uploaded as they lie in one vertex buffer and its index view in
// one index buffer, each attribute pointed at its view, one draw with a trivial shader in an
// 800 x 600 window, one swap. The model benchmark holds the program's GLB first frame and
// peak memory against it. Usage: torvex_bench_glb_floor MODEL.glb
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/BareGlWindow.h"
#include "bench/PlainReaders.h"
#include "gl/GlConstants.h"
#include "gl/GlEntryPoints.h"
#include "platform/win32.h"

using namespace glc;

namespace {

const wchar_t* const className = L"TorvexGlbFloor";
constexpr int windowWidth = 800;
constexpr int windowHeight = 600;

// The sphere of radius 1 about the origin as large on screen as a viewer frames it, shaded
// by its normal.
const char* const vertexSource = R"(#version 400
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texcoord;
out vec3 shade;
void main() {
    gl_Position = vec4(position.x * 0.6, position.y * 0.8, position.z * 0.5, 1.0);
    shade = normal * 0.5 + 0.5 + vec3(texcoord, 0.0) * 0.01;
}
)";
const char* const fragmentSource = R"(#version 400
in vec3 shade;
out vec4 colour;
void main() {
    colour = vec4(shade, 1.0);
}
)";

GlEntryPoints gl;

constexpr const char* tool = "torvex_bench_glb_floor";

bool fail(const char* what) {
    return bareGl::fail(tool, what);
}

bool buildProgram() {
    const GLuint vertexShader = gl.glCreateShader(GL_VERTEX_SHADER);
    const GLuint fragmentShader = gl.glCreateShader(GL_FRAGMENT_SHADER);
    if (!bareGl::compileShader(vertexShader, vertexSource, tool, gl) ||
        !bareGl::compileShader(fragmentShader, fragmentSource, tool, gl)) {
        return false;
    }
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vertexShader);
    gl.glAttachShader(program, fragmentShader);
    gl.glLinkProgram(program);
    GLint status = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != 1) return fail("the shaders do not link");
    gl.glUseProgram(program);
    return true;
}

std::uint32_t word(const char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// Where an accessor's values lie in the binary chunk: from offset, a value every stride bytes.
struct View {
    std::size_t offset = 0;
    std::size_t end = 0;  // just past the view
    std::size_t stride = 0;
    std::size_t count = 0;
    GLenum type = 0;
    GLint components = 0;
};

bool viewOf(const nlohmann::json& json, std::size_t accessor, std::size_t binarySize, View& view) {
    const nlohmann::json& read = json.at("accessors").at(accessor);
    const nlohmann::json& lies =
        json.at("bufferViews").at(read.at("bufferView").get<std::size_t>());
    const std::string type = read.at("type");
    view.components = type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : 4;
    view.type = read.at("componentType").get<GLenum>();
    view.count = read.at("count");
    const std::size_t viewOffset = lies.value("byteOffset", std::size_t{0});
    view.offset = viewOffset + read.value("byteOffset", std::size_t{0});
    view.end = viewOffset + lies.at("byteLength").get<std::size_t>();
    view.stride = lies.value("byteStride", std::size_t{0});
    return view.end <= binarySize || fail("a view runs past the binary chunk");
}

// The whole file in memory, its JSON and binary chunk where the header says.
bool uploadModel(const char* path, GLsizei& indexCount, GLenum& indexType) {
    WholeFile file;
    if (!readWholeFile(path, file)) return fail("cannot read the model");
    if (file.size < 28 || std::memcmp(file.bytes.get(), "glTF", 4) != 0) return fail("no GLB");
    const char* bytes = file.bytes.get();
    const std::size_t jsonSize = word(bytes + 12);
    if (word(bytes + 16) != 0x4E4F534Au || 20 + jsonSize + 8 > file.size) return fail("no JSON");
    const char* binary = bytes + 20 + jsonSize + 8;
    const std::size_t binarySize = word(bytes + 20 + jsonSize);
    if (20 + jsonSize + 8 + binarySize > file.size) return fail("no binary chunk");

    View attributes[3], indices;
    try {
        const nlohmann::json json = nlohmann::json::parse(bytes + 20, bytes + 20 + jsonSize);
        const nlohmann::json& primitive = json.at("meshes").at(0).at("primitives").at(0);
        const char* const names[] = {"POSITION", "NORMAL", "TEXCOORD_0"};
        for (int i = 0; i < 3; ++i) {
            if (!viewOf(json, primitive.at("attributes").at(names[i]), binarySize, attributes[i]))
                return false;
        }
        if (!viewOf(json, primitive.at("indices"), binarySize, indices)) return false;
    } catch (const nlohmann::json::exception& error) {
        return fail(error.what());
    }
    // The vertex views as they lie, from the first one's start to the last one's end.
    std::size_t low = binarySize, high = 0;
    for (const View& view : attributes) {
        low = std::min(low, view.offset);
        high = std::max(high, view.end);
    }
    GLuint vertexArray = 0;
    GLuint buffers[2] = {};
    gl.glGenVertexArrays(1, &vertexArray);
    gl.glBindVertexArray(vertexArray);
    gl.glGenBuffers(2, buffers);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(high - low), binary + low, GL_STATIC_DRAW);
    for (GLuint index = 0; index < 3; ++index) {
        const View& view = attributes[index];
        gl.glEnableVertexAttribArray(index);
        gl.glVertexAttribPointer(index, view.components, view.type, GL_FALSE, GLsizei(view.stride),
                                 reinterpret_cast<const void*>(view.offset - low));
    }
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.end - indices.offset),
                    binary + indices.offset, GL_STATIC_DRAW);
    indexCount = GLsizei(indices.count);
    indexType = indices.type;
    return true;
}

// The model's path, the first argument (ASCII, as the benchmark's paths are).
bool modelPath(std::string& path) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 2) return fail("usage: torvex_bench_glb_floor MODEL.glb");
    for (const wchar_t* c = arguments[1]; *c; ++c) path += char(*c);
    LocalFree(arguments);
    return true;
}

bool drawFirstFrame() {
    std::string path;
    if (!modelPath(path)) return false;
    if (!bareGl::prepare(className, tool, gl)) return false;
    HWND window = bareGl::createWindow(className, windowWidth, windowHeight);
    HDC dc = GetDC(window);
    if (!dc || !bareGl::createContext(dc, tool, gl)) return false;
    ShowWindow(window, SW_SHOW);

    GLsizei indexCount = 0;
    GLenum indexType = 0;
    if (!uploadModel(path.c_str(), indexCount, indexType) || !buildProgram()) return false;
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawElements(GL_TRIANGLES, indexCount, indexType, nullptr);
    SwapBuffers(dc);
    return true;
}

}  // namespace

// The process ends straight after the frame, so what was made is left to its exit.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return drawFirstFrame() ? 0 : 1;
}
