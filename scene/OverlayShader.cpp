// The flat-colour program, compiled from its two small sources.
#include "scene/OverlayShader.h"

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "platform/LoadFailure.h"
#include "scene/ShaderProgramBuild.h"

using namespace glc;

namespace {

// The matrix arrives row-major and untransposed, as every matrix of the program does, so
// multiplying on the left applies it in the program's row-vector order.
constexpr const char* vertexSource = R"(#version 400
in vec3 position;
uniform mat4 placement;
void main(void)
{
    gl_Position = placement * vec4(position, 1.0);
}
)";

constexpr const char* fragmentSource = R"(#version 400
uniform vec3 colour;
out vec4 outputColor;
void main(void)
{
    outputColor = vec4(colour, 1.0);
}
)";

}  // namespace

bool OverlayShader::initialize(const GlDevice& glDevice, LoadFailure& why) {
    device = &glDevice;
    const GlEntryPoints& gl = glDevice.gl();
    const AttributeBinding inputs[] = {{overlayPositionInput, "position"}};
    ShaderBuildFailure failure;
    GlProgram linked = buildShaderProgram(gl, vertexSource, fragmentSource, inputs, failure);
    if (!linked) {
        if (failure.stage != nullptr)
            why.set("the overlay's %s shader does not compile on this driver", failure.stage);
        else
            why.set("the overlay's program does not link on this driver");
        return false;
    }
    matrixLocation = gl.glGetUniformLocation(linked.get(), "placement");
    colourLocation = gl.glGetUniformLocation(linked.get(), "colour");
    program = std::move(linked);
    return true;
}

void OverlayShader::use() const {
    device->gl().glUseProgram(program.get());
}

void OverlayShader::uploadMatrix(const Mat4& placement) const {
    device->gl().glUniformMatrix4fv(matrixLocation, 1, GL_FALSE, placement.data());
}

void OverlayShader::uploadColour(Vec3 colour) const {
    const GLfloat values[] = {colour.x, colour.y, colour.z};
    device->gl().glUniform3fv(colourLocation, 1, values);
}
