// The window's back buffer: framebuffer 0, swapped to present.
#include "gl/WindowTarget.h"

#include "gl/GlConstants.h"
#include "gl/GlFramebuffers.h"

using namespace glc;

// Keeps the client area's size and hands it to the shared framebuffer record, where the window is
// framebuffer 0.
void WindowTarget::started(int clientWidth, int clientHeight) {
    width = clientWidth;
    height = clientHeight;
    framebuffers->started(width, height);
}

void WindowTarget::resize(int clientWidth, int clientHeight) {
    width = clientWidth;
    height = clientHeight;
    // With another framebuffer bound the viewport is that one's, so the new size waits here until
    // bind passes it on.
    if (framebuffers->bound() == 0) framebuffers->setViewport(width, height);
}

void WindowTarget::bind() {
    framebuffers->bind(0, width, height);
}

bool WindowTarget::read(FramePixels& frame) const {
    return readColour(*framebuffers, 0, GL_BACK, width, height, frame);
}

void WindowTarget::present() {
    SwapBuffers(deviceContext);
}
