// The window's frames drawn multisampled: a framebuffer of the window's size, several samples a
// pixel, resolved into the window's back buffer to be read or presented.
#pragma once

#include "gl/OffscreenTarget.h"
#include "gl/RenderTarget.h"
#include "platform/LoadFailure.h"

class GlDevice;
class WindowTarget;

class MultisampleTarget final : public RenderTarget {
public:
    // Samples a pixel where the driver has as many: enough to smooth an edge at a cost a
    // software driver still carries at a window's size.
    static constexpr int wantedSamples = 4;

    MultisampleTarget() = default;
    MultisampleTarget(const MultisampleTarget&) = delete;
    MultisampleTarget& operator=(const MultisampleTarget&) = delete;

    // A framebuffer of the device's window's size now, of wantedSamples a pixel or the
    // driver's GL_MAX_SAMPLES where that is fewer. False with why set, and the framebuffer
    // this target had gone, where the driver has no multisampling (fewer than 2), or the
    // framebuffer cannot be made (see OffscreenTarget::create): the window is then drawn to
    // as it is.
    bool create(GlDevice& device, LoadFailure& why);
    // Made, and of the window's size now: a window resized since needs it made again.
    bool fitsWindow() const;
    // The framebuffer goes; draws that went to it go to the window.
    void release() { multisampled = OffscreenTarget{}; }
    explicit operator bool() const { return static_cast<bool>(multisampled); }
    int getSamples() const { return multisampled.getSamples(); }
    GLuint getFramebuffer() const { return multisampled.getFramebuffer(); }

    void bind() override { multisampled.bind(); }
    int getWidth() const override { return multisampled.getWidth(); }
    int getHeight() const override { return multisampled.getHeight(); }
    // Resolved into the window's back buffer, which is then read: what the window shows once
    // presented. Of a target never made, a frame of 0 x 0.
    bool read(FramePixels& frame) const override;
    // Resolved into the window's back buffer, which is swapped.
    void present() override;

private:
    WindowTarget* window = nullptr;  // the device's
    OffscreenTarget multisampled;
};
