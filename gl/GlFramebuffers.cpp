// The late fetch of the framebuffer entry points, and the record of what draws go to.
#include "gl/GlFramebuffers.h"

#include "gl/GlConstants.h"
#include "gl/GlEntryPoints.h"

using namespace glc;

namespace {

// In list order, stopping at the first the driver lacks, whose name it returns.
const char* fetchFramebufferEntryPoints(FramebufferEntryPoints& table) {
#define TORVEX_FETCH_ENTRY(name, result, convention, parameters) \
    if (!fetchEntryPoint(table.name, #name)) return #name;
    TORVEX_FRAMEBUFFER_ENTRY_POINTS(TORVEX_FETCH_ENTRY)
#undef TORVEX_FETCH_ENTRY
    return nullptr;
}

}  // namespace

const FramebufferEntryPoints* GlFramebuffers::entryPoints(LoadFailure& why) {
    if (fetch == Fetch::notYet) {
        missing = fetchFramebufferEntryPoints(table);
        // Nothing half fetched stays callable.
        if (missing != nullptr) table = FramebufferEntryPoints{};
        fetch = missing == nullptr ? Fetch::done : Fetch::failed;
    }
    if (fetch == Fetch::failed) {
        why.set("the OpenGL driver lacks %s", missing);
        return nullptr;
    }
    return &table;
}

void GlFramebuffers::started(int width, int height) {
    boundFramebuffer = 0;
    viewportWidth = width;
    viewportHeight = height;
}

void GlFramebuffers::bind(GLuint framebuffer, int width, int height) {
    // Only a framebuffer made through the fetched table is ever bound or asked for here
    // besides the window's, so the table is there whenever a switch is.
    if (framebuffer != boundFramebuffer) {
        table.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        boundFramebuffer = framebuffer;
    }
    if (width != viewportWidth || height != viewportHeight) setViewport(width, height);
}

void GlFramebuffers::setViewport(int width, int height) {
    glViewport(0, 0, width, height);
    viewportWidth = width;
    viewportHeight = height;
}

void GlFramebuffers::deleting(GLuint framebuffer) {
    if (framebuffer != 0 && framebuffer == boundFramebuffer) boundFramebuffer = 0;
}
