// Compiling a vertex and a fragment source and linking them into one program, as each of the
// viewer's own programs is made.
#pragma once

#include <span>
#include <string>

#include "gl/GlObject.h"

// An input's index in the vertex layout and its name in the vertex source.
struct AttributeBinding {
    GLuint index;
    const char* name;
};

// Which step refused: the stage ("vertex" or "fragment") whose shader did not compile, or
// none where the link failed; with the driver's log where there was room for it.
struct ShaderBuildFailure {
    const char* stage = nullptr;
    std::string log;
};

// The linked program, with its inputs bound first; an empty one with the failure said.
GlProgram buildShaderProgram(const GlEntryPoints& gl, const char* vertexSource,
                             const char* fragmentSource, std::span<const AttributeBinding> inputs,
                             ShaderBuildFailure& failure);
