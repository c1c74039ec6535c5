// The multisampled framebuffer of the window's size and its resolve into the back buffer.
#include "gl/MultisampleTarget.h"

#include <algorithm>

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "gl/WindowTarget.h"

using namespace glc;

// Draws go to a multisampled framebuffer kept at the window's size; read and present first resolve
// it into framebuffer 0, then leave the rest to the window target. create comes before these,
// since it stores the window they work through.
bool MultisampleTarget::create(GlDevice& device, LoadFailure& why) {
    release();
    // Stored before anything can fail, so read and present still reach the window when no
    // framebuffer is made.
    window = &device.windowTarget();
    // The entry points first: without them GL_MAX_SAMPLES is not worth asking.
    if (device.framebuffers().entryPoints(why) == nullptr) return false;
    GLint mostSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &mostSamples);
    if (mostSamples < 2) {
        why.set("the OpenGL driver draws no multisampled framebuffer (GL_MAX_SAMPLES %d)",
                mostSamples);
        return false;
    }
    return multisampled.create(device, window->getWidth(), window->getHeight(), why,
                               std::min<int>(wantedSamples, mostSamples));
}

bool MultisampleTarget::fitsWindow() const {
    // The framebuffer is tested first: a target never made answers false without following the
    // null window.
    return multisampled && multisampled.getWidth() == window->getWidth() &&
           multisampled.getHeight() == window->getHeight();
}

bool MultisampleTarget::read(FramePixels& frame) const {
    if (window == nullptr) {
        frame = FramePixels{};
        return true;
    }
    multisampled.resolveInto(0);
    return window->read(frame);
}

void MultisampleTarget::present() {
    if (window == nullptr) return;
    multisampled.resolveInto(0);
    window->present();
}
