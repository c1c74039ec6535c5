// A framebuffer object with its two renderbuffers, made whole or not at all.
#include "gl/OffscreenTarget.h"

#include <utility>

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "gl/GlFramebuffers.h"

using namespace glc;

namespace {

struct StatusName {
    GLenum status;
    const char* name;
};

// What glCheckFramebufferStatus answers besides GL_FRAMEBUFFER_COMPLETE.
constexpr StatusName incompleteStatuses[] = {
    {0x8219, "GL_FRAMEBUFFER_UNDEFINED"},
    {0x8CD6, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT"},
    {0x8CD7, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"},
    {0x8CDB, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER"},
    {0x8CDC, "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER"},
    {0x8CDD, "GL_FRAMEBUFFER_UNSUPPORTED"},
    {0x8D56, "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE"},
    {0x8DA8, "GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS"},
};

void describeIncomplete(GLenum status, int width, int height, LoadFailure& why) {
    for (const StatusName& known : incompleteStatuses) {
        if (known.status == status) {
            why.set("the OpenGL driver finds a %d x %d framebuffer incomplete (%s)", width, height,
                    known.name);
            return;
        }
    }
    why.set("the OpenGL driver finds a %d x %d framebuffer incomplete (status 0x%04X)", width,
            height, status);
}

// Storage of width x height (of that many samples a pixel, 0 for one) attached to the bound
// framebuffer. The renderbuffer binding is left as it was found, at 0: nothing else binds one.
GlRenderbuffer attachedRenderbuffer(const FramebufferEntryPoints& gl, GLenum format,
                                    GLenum attachment, int width, int height, int samples) {
    GlRenderbuffer renderbuffer = makeGlObject<glKind::Renderbuffer>(gl);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer.get());
    if (samples == 0) {
        gl.glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    } else {
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    }
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbuffer.get());
    return renderbuffer;
}

}  // namespace

OffscreenTarget::~OffscreenTarget() {
    release();
}

OffscreenTarget::OffscreenTarget(OffscreenTarget&& other) noexcept
    : RenderTarget(other),
      framebuffers(other.framebuffers),
      colour(std::move(other.colour)),
      depthStencil(std::move(other.depthStencil)),
      framebuffer(std::move(other.framebuffer)),
      width(std::exchange(other.width, 0)),
      height(std::exchange(other.height, 0)),
      samples(std::exchange(other.samples, 0)) {}

OffscreenTarget& OffscreenTarget::operator=(OffscreenTarget&& other) noexcept {
    if (this != &other) {
        release();
        framebuffers = other.framebuffers;
        colour = std::move(other.colour);
        depthStencil = std::move(other.depthStencil);
        framebuffer = std::move(other.framebuffer);
        width = std::exchange(other.width, 0);
        height = std::exchange(other.height, 0);
        samples = std::exchange(other.samples, 0);
    }
    return *this;
}

// The framebuffer before what is attached to it, and the record told first.
void OffscreenTarget::release() {
    if (framebuffer) framebuffers->deleting(framebuffer.get());
    framebuffer.reset();
    colour.reset();
    depthStencil.reset();
    width = 0;
    height = 0;
    samples = 0;
}

bool OffscreenTarget::create(GlDevice& device, int newWidth, int newHeight, LoadFailure& why,
                             int newSamples) {
    GlFramebuffers& state = device.framebuffers();
    const FramebufferEntryPoints* gl = state.entryPoints(why);
    if (gl == nullptr) return false;

    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (newWidth < 1 || newHeight < 1 || newWidth > largest || newHeight > largest) {
        why.set(
            "a %d x %d framebuffer: each side must be from 1 to %d, the OpenGL driver's "
            "largest",
            newWidth, newHeight, largest);
        return false;
    }
    if (newSamples != 0) {
        GLint mostSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &mostSamples);
        if (newSamples < 2 || newSamples > mostSamples) {
            why.set("a framebuffer of %d samples a pixel: the OpenGL driver takes from 2 to %d",
                    newSamples, mostSamples);
            return false;
        }
    }

    // Bound only while it is put together; the destination is then put back, and on a
    // failure the fresh objects go after it, so the record stays true either way.
    OffscreenTarget fresh;
    fresh.framebuffers = &state;
    fresh.framebuffer = makeGlObject<glKind::Framebuffer>(*gl);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, fresh.framebuffer.get());
    fresh.colour =
        attachedRenderbuffer(*gl, GL_RGBA8, GL_COLOR_ATTACHMENT0, newWidth, newHeight, newSamples);
    fresh.depthStencil = attachedRenderbuffer(*gl, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT,
                                              newWidth, newHeight, newSamples);
    const GLenum status = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, state.bound());
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        describeIncomplete(status, newWidth, newHeight, why);
        return false;
    }
    fresh.width = newWidth;
    fresh.height = newHeight;
    fresh.samples = newSamples;
    *this = std::move(fresh);
    return true;
}

void OffscreenTarget::bind() {
    if (framebuffer) framebuffers->bind(framebuffer.get(), width, height);
}

bool OffscreenTarget::read(FramePixels& frame) const {
    return readPixels(frame, false);
}

bool OffscreenTarget::readWithAlpha(FramePixels& frame) const {
    return readPixels(frame, true);
}

bool OffscreenTarget::readPixels(FramePixels& frame, bool alpha) const {
    if (!framebuffer) {
        frame = FramePixels{};
        return true;
    }
    // GL reads no pixel of a multisampled buffer: it is seen once resolved.
    if (samples != 0) {
        frame = FramePixels{};
        return false;
    }
    return readColour(*framebuffers, framebuffer.get(), GL_COLOR_ATTACHMENT0, width, height, frame,
                      alpha);
}

void OffscreenTarget::resolveInto(GLuint destination) const {
    if (!framebuffer) return;
    const FramebufferEntryPoints& gl = framebuffers->fetched();
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.get());
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    // One rectangle for both: a multisampled source is resolved only pixel for pixel.
    gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Both back to what the record says draws go to.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffers->bound());
}
