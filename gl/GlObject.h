// Move-only owners of GL objects: each deletes its object when it goes, so a model, a
// texture or a render target that is replaced or fails half made leaves nothing behind.
#pragma once

#include <utility>

#include "gl/GlEntryPoints.h"
#include "platform/win32.h"

// One GL name and what deletes it. The entry points are the device's table, which outlives
// every object made through it.
template <typename Kind>
class GlObject {
public:
    GlObject() = default;
    GlObject(const GlEntryPoints& entryPoints, GLuint name) : gl(&entryPoints), object(name) {}
    ~GlObject() { reset(); }

    GlObject(GlObject&& other) noexcept
        : gl(other.gl), object(std::exchange(other.object, 0)) {}
    GlObject& operator=(GlObject&& other) noexcept {
        if (this != &other) {
            reset();
            gl = other.gl;
            object = std::exchange(other.object, 0);
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    GLuint get() const { return object; }
    explicit operator bool() const { return object != 0; }

    void reset() {
        if (object != 0) Kind::destroy(*gl, object);
        object = 0;
    }

private:
    const GlEntryPoints* gl = nullptr;
    GLuint object = 0;
};

namespace glKind {

struct Texture {
    static void destroy(const GlEntryPoints&, GLuint name) { glDeleteTextures(1, &name); }
};
struct Buffer {
    static void destroy(const GlEntryPoints& gl, GLuint name) { gl.glDeleteBuffers(1, &name); }
};
struct VertexArray {
    static void destroy(const GlEntryPoints& gl, GLuint name) {
        gl.glDeleteVertexArrays(1, &name);
    }
};
struct Program {
    static void destroy(const GlEntryPoints& gl, GLuint name) { gl.glDeleteProgram(name); }
};

}  // namespace glKind

using GlTexture = GlObject<glKind::Texture>;
using GlBuffer = GlObject<glKind::Buffer>;
using GlVertexArray = GlObject<glKind::VertexArray>;
using GlProgram = GlObject<glKind::Program>;

// Names made by the GL calls that make them, owned from the start.
inline GlTexture makeTexture(const GlEntryPoints& gl) {
    GLuint name = 0;
    glGenTextures(1, &name);
    return GlTexture(gl, name);
}
inline GlBuffer makeBuffer(const GlEntryPoints& gl) {
    GLuint name = 0;
    gl.glGenBuffers(1, &name);
    return GlBuffer(gl, name);
}
inline GlVertexArray makeVertexArray(const GlEntryPoints& gl) {
    GLuint name = 0;
    gl.glGenVertexArrays(1, &name);
    return GlVertexArray(gl, name);
}
