// Reading a target's colour back, the one way for every target.
#include "gl/RenderTarget.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "gl/GlConstants.h"
#include "gl/GlFramebuffers.h"

using namespace glc;

bool RenderTarget::readColour(const GlFramebuffers& framebuffers, GLuint framebuffer,
                              GLenum readBuffer, int width, int height, FramePixels& frame,
                              bool alpha) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * (alpha ? 4 : 3);
    try {
        frame.rgb.resize(rowBytes * static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
        frame = FramePixels{};
        return false;
    }
    frame.width = width;
    frame.height = height;
    frame.alpha = alpha;
    // Reads come from the bound framebuffer; another is bound for reading alone, and only
    // for this read, so the window's frame read as it is drawn costs no binding at all.
    const bool elsewhere = framebuffer != framebuffers.bound();
    if (elsewhere) framebuffers.fetched().glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadBuffer(readBuffer);
    // Rows of any width: packed, not padded to four bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, alpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (elsewhere) {
        framebuffers.fetched().glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers.bound());
    }
    // GL's first row is the bottom one.
    unsigned char* top = frame.rgb.data();
    unsigned char* bottom = top + rowBytes * static_cast<std::size_t>(height);
    while (bottom - top > static_cast<std::ptrdiff_t>(rowBytes)) {
        bottom -= rowBytes;
        std::swap_ranges(top, top + rowBytes, bottom);
        top += rowBytes;
    }
    return true;
}
