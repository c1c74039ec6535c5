// Building the light shader program, reporting its compile and link errors,
// and uploading a frame's values to it.
#include "scene/LightShader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "import/own/ShaderSource.h"
#include "platform/FullPath.h"
#include "platform/LoadFailure.h"
#include "platform/PathCapacity.h"
#include "platform/crt.h"
#include "scene/SceneFailure.h"
#include "scene/SceneFiles.h"
#include "scene/SceneTexts.h"
#include "scene/ShaderInfoLog.h"

using namespace glc;

namespace {

// The inputs of light.vs, bound to the vertex layout's attribute indices.
struct AttributeBinding {
    GLuint index;
    const char* name;
};

constexpr AttributeBinding attributeBindings[] = {
    {0, "inputPosition"},
    {1, "inputTexCoord"},
    {2, "inputNormal"},
};

// Writes the log's characters up to its terminating NUL, replacing the file's
// earlier content. Returns 0, or the runtime's errno when the file could not be
// opened or written (a folder the user cannot write to, a full disk): the box
// still tells the user something failed, and the log goes to stderr instead.
int writeLogFile(const char* path, const char* log) {
    FILE* file = nullptr;
    const errno_t opened = fopen_s(&file, path, "w");
    if (opened != 0 || file == nullptr) return opened != 0 ? opened : EIO;
    errno = 0;
    bool written = true;
    for (const char* c = log; *c != '\0' && written; ++c) {
        written = std::fputc(*c, file) != EOF;
    }
    int error = written ? 0 : (errno != 0 ? errno : EIO);
    if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    return error;
}

// Writes the log to its file and says where it went, as the reason `failure` ("does not
// compile") goes on: the file's full path, or why it could not be written, with the log
// itself to follow the line.
void keepLog(const char* logFile, const char* log, SceneFailure& failure, const char* logName) {
    char reason[LoadFailure::capacity];
    std::snprintf(reason, sizeof reason, "%s", failure.reason.text());
    const int error = writeLogFile(logFile, log);
    if (error == 0) {
        char full[pathCapacity];
        if (!fullPathOf(logFile, full, sizeof full))
            std::snprintf(full, sizeof full, "%s", logFile);
        failure.reason.set("%s; %s is in %s", reason, logName, full);
        return;
    }
    failure.reason.set("%s; %s could not be written (%s); %s follows", reason, logFile,
                       std::strerror(error), logName);
    failure.detail = log;
}

// The compiler's log kept in its file, and the box the user is owed, captioned with the
// shader's file name. Without storage for the log, the line alone.
void keepCompileLog(const GlEntryPoints& gl, GLuint shader, const char* fileName,
                    SceneFailure& failure) {
    std::unique_ptr<char[]> log = readInfoLog(gl.glGetShaderiv, gl.glGetShaderInfoLog, shader);
    LoadFailure why;
    if (!log) {
        why.set("does not compile; there is no memory for the compiler's log");
        failure.set(fileName, why);
        return;
    }
    why.set("does not compile");
    failure.set(fileName, why);
    keepLog(sceneText::shaderErrorFile, log.get(), failure, "the compiler's log");
    failure.shaderBox = SceneFailure::ShaderBox::compile;
}

// The linker's log, reported against the vertex shader's file.
void keepLinkLog(const GlEntryPoints& gl, GLuint program, const SceneFiles& files,
                 SceneFailure& failure) {
    std::unique_ptr<char[]> log = readInfoLog(gl.glGetProgramiv, gl.glGetProgramInfoLog, program);
    LoadFailure why;
    if (!log) {
        why.set("does not link with %s; there is no memory for the linker's log",
                files.fragmentShader);
        failure.set(files.vertexShader, why);
        return;
    }
    why.set("does not link with %s", files.fragmentShader);
    failure.set(files.vertexShader, why);
    keepLog(sceneText::linkerErrorFile, log.get(), failure, "the linker's log");
    failure.shaderBox = SceneFailure::ShaderBox::link;
}

}  // namespace

bool LightShader::initialize(const GlDevice& glDevice, const SceneFiles& files,
                             SceneFailure& failure) {
    device = &glDevice;
    LoadFailure why;
    std::unique_ptr<char[]> vertexSource(loadSourceFile(files.vertexShader, &why));
    if (!vertexSource) {
        failure.set(files.vertexShader, why);
        return false;
    }
    std::unique_ptr<char[]> fragmentSource(loadSourceFile(files.fragmentShader, &why));
    if (!fragmentSource) {
        failure.set(files.fragmentShader, why);
        return false;
    }
    return compileAndLink(glDevice, files, vertexSource.get(), fragmentSource.get(), failure);
}

bool LightShader::compileAndLink(const GlDevice& glDevice, const SceneFiles& files,
                                 const char* vertexSource, const char* fragmentSource,
                                 SceneFailure& failure) {
    const GlEntryPoints& gl = glDevice.gl();
    vertexShader = GlShader(gl, gl.glCreateShader(GL_VERTEX_SHADER));
    fragmentShader = GlShader(gl, gl.glCreateShader(GL_FRAGMENT_SHADER));
    const GLuint vertex = vertexShader.get();
    const GLuint fragment = fragmentShader.get();
    gl.glShaderSource(vertex, 1, &vertexSource, nullptr);
    gl.glShaderSource(fragment, 1, &fragmentSource, nullptr);
    gl.glCompileShader(vertex);
    gl.glCompileShader(fragment);

    // The vertex shader is judged first; when it fails, only its log is kept.
    GLint status = 0;
    gl.glGetShaderiv(vertex, GL_COMPILE_STATUS, &status);
    if (status != 1) {
        keepCompileLog(gl, vertex, files.vertexShader, failure);
        return false;
    }
    gl.glGetShaderiv(fragment, GL_COMPILE_STATUS, &status);
    if (status != 1) {
        keepCompileLog(gl, fragment, files.fragmentShader, failure);
        return false;
    }

    shaderProgram = GlProgram(gl, gl.glCreateProgram());
    const GLuint program = shaderProgram.get();
    gl.glAttachShader(program, vertex);
    gl.glAttachShader(program, fragment);
    for (const AttributeBinding& binding : attributeBindings) {
        gl.glBindAttribLocation(program, binding.index, binding.name);
    }
    gl.glLinkProgram(program);

    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != 1) {
        keepLinkLog(gl, program, files, failure);
        return false;
    }
    findPartUniforms(glDevice);
    return true;
}

// Looked up once: the parts of a frame change only these, many times a frame.
void LightShader::findPartUniforms(const GlDevice& glDevice) {
    const GlEntryPoints& gl = glDevice.gl();
    worldLocation = gl.glGetUniformLocation(shaderProgram.get(), "worldMatrix");
    diffuseLocation = gl.glGetUniformLocation(shaderProgram.get(), "diffuseLightColor");
    ambientLocation = gl.glGetUniformLocation(shaderProgram.get(), "ambientLight");
}

void LightShader::uploadWorld(const GlDevice& glDevice, const Mat4& world) const {
    glDevice.gl().glUniformMatrix4fv(worldLocation, 1, GL_FALSE, world.data());
}

void LightShader::uploadColours(const GlDevice& glDevice, const Vec4& diffuseColor,
                                const Vec4& ambientColor) const {
    const GLfloat diffuse[] = {diffuseColor.x, diffuseColor.y, diffuseColor.z, diffuseColor.w};
    const GLfloat ambient[] = {ambientColor.x, ambientColor.y, ambientColor.z, ambientColor.w};
    glDevice.gl().glUniform4fv(diffuseLocation, 1, diffuse);
    glDevice.gl().glUniform4fv(ambientLocation, 1, ambient);
}

bool LightShader::setShaderParameters(const GlDevice& glDevice, const Mat4& world, const Mat4& view,
                                      const Mat4& projection, const Vec3& lightDirection,
                                      const Vec4& diffuseColor, const Vec4& ambientColor) const {
    const GlEntryPoints& gl = glDevice.gl();
    const GLfloat direction[] = {lightDirection.x, lightDirection.y, lightDirection.z};
    const GLfloat diffuse[] = {diffuseColor.x, diffuseColor.y, diffuseColor.z, diffuseColor.w};
    const GLfloat ambient[] = {ambientColor.x, ambientColor.y, ambientColor.z, ambientColor.w};

    // One row per uniform, in upload order. The matrices go up untransposed:
    // light.vs multiplies them on the left, which undoes GL's column-major view.
    enum class Kind { matrix, textureUnit, vec3, vec4 };
    struct Uniform {
        const char* name;
        Kind kind;
        const GLfloat* value;
    };
    const Uniform uniforms[] = {
        {"worldMatrix", Kind::matrix, world.data()},
        {"viewMatrix", Kind::matrix, view.data()},
        {"projectionMatrix", Kind::matrix, projection.data()},
        {"shaderTexture", Kind::textureUnit, nullptr},
        {"lightDirection", Kind::vec3, direction},
        {"diffuseLightColor", Kind::vec4, diffuse},
        {"ambientLight", Kind::vec4, ambient},
    };
    for (const Uniform& uniform : uniforms) {
        const GLint location = gl.glGetUniformLocation(shaderProgram.get(), uniform.name);
        if (location == -1) return false;
        switch (uniform.kind) {
            case Kind::matrix:
                gl.glUniformMatrix4fv(location, 1, GL_FALSE, uniform.value);
                break;
            case Kind::textureUnit:
                gl.glUniform1i(location, 0);  // the texture sits on unit 0
                break;
            case Kind::vec3:
                gl.glUniform3fv(location, 1, uniform.value);
                break;
            case Kind::vec4:
                gl.glUniform4fv(location, 1, uniform.value);
                break;
        }
    }
    return true;
}

void LightShader::shutdown() {
    if (!device) return;
    if (shaderProgram) {
        const GlEntryPoints& gl = device->gl();
        gl.glDetachShader(shaderProgram.get(), vertexShader.get());
        gl.glDetachShader(shaderProgram.get(), fragmentShader.get());
    }
    vertexShader.reset();
    fragmentShader.reset();
    shaderProgram.reset();
    device = nullptr;
}
