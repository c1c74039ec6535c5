// Move-only owners of GL objects: each deletes its object when it goes, so a model, a
// texture or a render target that is replaced or fails half made leaves nothing behind.
#pragma once

#include <utility>

#include "gl/FramebufferEntryPoints.h"
#include "gl/GlEntryPoints.h"
#include "platform/win32.h"

// One GL name and what deletes it. The entry points are one of the device's tables (the
// kind names which), and the device outlives every object made through it.
template <typename Kind>
class GlObject {
public:
    using Table = typename Kind::Table;

    GlObject() = default;
    GlObject(const Table& entryPoints, GLuint name) : gl(&entryPoints), object(name) {}
    ~GlObject() { reset(); }

    GlObject(GlObject&& other) noexcept : gl(other.gl), object(std::exchange(other.object, 0)) {}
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
    const Table* gl = nullptr;
    GLuint object = 0;
};

namespace glKind {

struct Texture {
    using Table = GlEntryPoints;
    static void generate(const GlEntryPoints&, GLuint* name) { glGenTextures(1, name); }
    static void destroy(const GlEntryPoints&, GLuint name) { glDeleteTextures(1, &name); }
};
struct Buffer {
    using Table = GlEntryPoints;
    static void generate(const GlEntryPoints& gl, GLuint* name) { gl.glGenBuffers(1, name); }
    static void destroy(const GlEntryPoints& gl, GLuint name) { gl.glDeleteBuffers(1, &name); }
};
struct VertexArray {
    using Table = GlEntryPoints;
    static void generate(const GlEntryPoints& gl, GLuint* name) { gl.glGenVertexArrays(1, name); }
    static void destroy(const GlEntryPoints& gl, GLuint name) { gl.glDeleteVertexArrays(1, &name); }
};
struct Sampler {
    using Table = GlEntryPoints;
    static void generate(const GlEntryPoints& gl, GLuint* name) { gl.glGenSamplers(1, name); }
    static void destroy(const GlEntryPoints& gl, GLuint name) { gl.glDeleteSamplers(1, &name); }
};
struct Program {
    using Table = GlEntryPoints;
    static void destroy(const GlEntryPoints& gl, GLuint name) { gl.glDeleteProgram(name); }
};
struct Shader {
    using Table = GlEntryPoints;
    static void destroy(const GlEntryPoints& gl, GLuint name) { gl.glDeleteShader(name); }
};
struct Framebuffer {
    using Table = FramebufferEntryPoints;
    static void generate(const FramebufferEntryPoints& gl, GLuint* name) {
        gl.glGenFramebuffers(1, name);
    }
    static void destroy(const FramebufferEntryPoints& gl, GLuint name) {
        gl.glDeleteFramebuffers(1, &name);
    }
};
struct Renderbuffer {
    using Table = FramebufferEntryPoints;
    static void generate(const FramebufferEntryPoints& gl, GLuint* name) {
        gl.glGenRenderbuffers(1, name);
    }
    static void destroy(const FramebufferEntryPoints& gl, GLuint name) {
        gl.glDeleteRenderbuffers(1, &name);
    }
};

}  // namespace glKind

using GlTexture = GlObject<glKind::Texture>;
using GlBuffer = GlObject<glKind::Buffer>;
using GlVertexArray = GlObject<glKind::VertexArray>;
using GlSampler = GlObject<glKind::Sampler>;
using GlProgram = GlObject<glKind::Program>;
using GlShader = GlObject<glKind::Shader>;
using GlFramebuffer = GlObject<glKind::Framebuffer>;
using GlRenderbuffer = GlObject<glKind::Renderbuffer>;

// A name made by the call that makes its kind (glGenTextures, glGenBuffers, ...), owned from
// the start. Programs and shaders are made by glCreate*, whose answer an owner takes.
template <typename Kind>
GlObject<Kind> makeGlObject(const typename Kind::Table& gl) {
    GLuint name = 0;
    Kind::generate(gl, &name);
    return GlObject<Kind>(gl, name);
}
