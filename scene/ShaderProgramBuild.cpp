// Compiling and linking a program's two shaders, the driver's log kept for a refusal.
#include "scene/ShaderProgramBuild.h"

#include <memory>
#include <new>

#include "gl/GlConstants.h"
#include "scene/ShaderInfoLog.h"

using namespace glc;

namespace {

// The driver's log, or nothing where there is no room for it.
std::string infoLog(PFN_glGetShaderiv getValue, PFN_glGetShaderInfoLog getLog, GLuint object) {
    // A null from readInfoLog and a throw while copying into the string both come out as an empty
    // log, so a shortage of memory here still leaves the caller with the refusal itself.
    try {
        const std::unique_ptr<char[]> log = readInfoLog(getValue, getLog, object);
        return log ? std::string(log.get()) : std::string();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace

// Stages compile in order and the first refusal returns, so when both sources are bad only
// "vertex" is reported. On success failure is left untouched: the returned program tells the
// outcome.
GlProgram buildShaderProgram(const GlEntryPoints& gl, const char* vertexSource,
                             const char* fragmentSource, std::span<const AttributeBinding> inputs,
                             ShaderBuildFailure& failure) {
    GlShader vertex(gl, gl.glCreateShader(GL_VERTEX_SHADER));
    GlShader fragment(gl, gl.glCreateShader(GL_FRAGMENT_SHADER));
    // Holds references, so vertex and fragment keep ownership and stay available for attaching
    // after the loop.
    const struct {
        const GlShader& shader;
        const char* source;
        const char* name;
    } stages[] = {{vertex, vertexSource, "vertex"}, {fragment, fragmentSource, "fragment"}};
    for (const auto& stage : stages) {
        // With no lengths given, GL reads the source up to its NUL.
        gl.glShaderSource(stage.shader.get(), 1, &stage.source, nullptr);
        gl.glCompileShader(stage.shader.get());
        GLint status = 0;
        gl.glGetShaderiv(stage.shader.get(), GL_COMPILE_STATUS, &status);
        if (status != 1) {
            failure.stage = stage.name;
            failure.log = infoLog(gl.glGetShaderiv, gl.glGetShaderInfoLog, stage.shader.get());
            return {};
        }
    }
    GlProgram linked(gl, gl.glCreateProgram());
    gl.glAttachShader(linked.get(), vertex.get());
    gl.glAttachShader(linked.get(), fragment.get());
    // A binding takes effect only at the next link, so these calls must come before glLinkProgram.
    for (const AttributeBinding& input : inputs)
        gl.glBindAttribLocation(linked.get(), input.index, input.name);
    gl.glLinkProgram(linked.get());
    GLint status = 0;
    gl.glGetProgramiv(linked.get(), GL_LINK_STATUS, &status);
    // Linked, the program keeps what it needs: the shaders go now.
    gl.glDetachShader(linked.get(), vertex.get());
    gl.glDetachShader(linked.get(), fragment.get());
    if (status != 1) {
        // Null marks the link step, and clears a stage name left by an earlier build using the
        // same failure.
        failure.stage = nullptr;
        failure.log = infoLog(gl.glGetProgramiv, gl.glGetProgramInfoLog, linked.get());
        return {};
    }
    return linked;
}
