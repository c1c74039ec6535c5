// The light shader: the vertex and fragment programs read from their files,
// compiled and linked with fixed attribute locations, and the seven values of
// a frame uploaded to them.
#pragma once

#include "math/Mat4.h"
#include "math/Vec3.h"
#include "math/Vec4.h"
#include "platform/win32.h"

class GlDevice;
struct SceneFiles;

class LightShader {
public:
    // Reads files.vertexShader and files.fragmentShader.
    bool initialize(GlDevice* device, HWND window, const SceneFiles& files);
    // Paired with initialize; only touches the names that were made.
    void shutdown(GlDevice* device);

    // Looks every uniform up again; stops at the first one the program lacks.
    bool setShaderParameters(GlDevice* device, const Mat4& world, const Mat4& view,
                             const Mat4& projection, const Vec3& lightDirection,
                             const Vec4& diffuseColor, const Vec4& ambientColor);

    GLuint getProgram() const { return shaderProgram; }

private:
    // The file's source, or null after saying on stderr why it could not be had.
    static char* loadSource(const char* path);
    bool compileAndLink(GlDevice* device, HWND window, const SceneFiles& files,
                        const char* vertexSource, const char* fragmentSource);
    void writeCompileLog(GlDevice* device, HWND window, GLuint shader, const char* fileName);
    void writeLinkLog(GlDevice* device, HWND window, GLuint program, const SceneFiles& files);

    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    GLuint shaderProgram = 0;
};
