// The light shader: the vertex and fragment programs read from their files,
// compiled and linked with fixed attribute locations, and the seven values of
// a frame uploaded to them.
#pragma once

#include "gl/GlObject.h"
#include "math/Mat4.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "platform/win32.h"

class GlDevice;
struct SceneFailure;
struct SceneFiles;

class LightShader {
public:
    LightShader() = default;
    LightShader(const LightShader&) = delete;
    LightShader& operator=(const LightShader&) = delete;
    ~LightShader() { shutdown(); }

    // Reads files.vertexShader and files.fragmentShader. On failure, failure says which
    // file failed, why, and which of the shader's boxes the user is owed.
    bool initialize(const GlDevice& device, const SceneFiles& files, SceneFailure& failure);
    // Paired with initialize: the shaders detached from the program, then deleted, then the
    // program; only the names that were made, once.
    void shutdown();

    // Looks every uniform up again; stops at the first one the program lacks.
    bool setShaderParameters(const GlDevice& device, const Mat4& world, const Mat4& view,
                             const Mat4& projection, const Vec3& lightDirection,
                             const Vec4& diffuseColor, const Vec4& ambientColor) const;
    // What changes between the parts of one frame, at the locations found when it linked.
    void uploadWorld(const GlDevice& device, const Mat4& world) const;
    void uploadColours(const GlDevice& device, const Vec4& diffuseColor,
                       const Vec4& ambientColor) const;

    GLuint getProgram() const { return shaderProgram.get(); }

private:
    bool compileAndLink(const GlDevice& device, const SceneFiles& files, const char* vertexSource,
                        const char* fragmentSource, SceneFailure& failure);
    void findPartUniforms(const GlDevice& device);

    const GlDevice* device = nullptr;
    GlShader vertexShader;
    GlShader fragmentShader;
    GlProgram shaderProgram;
    GLint worldLocation = -1;
    GLint diffuseLocation = -1;
    GLint ambientLocation = -1;
};
