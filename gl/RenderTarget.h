// Where frames are drawn: the window's back buffer (WindowTarget) or a framebuffer of the
// program's own (OffscreenTarget), made the destination, read back and presented alike.
#pragma once

#include "gl/FramePixels.h"
#include "platform/win32.h"

class GlFramebuffers;

class RenderTarget {
public:
    virtual ~RenderTarget() = default;

    // Draws go here from now on: its framebuffer bound and the viewport over all of it.
    // Calls GL only for what is not so already.
    virtual void bind() = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    // What has been drawn here so far, all of it, top row first; false (and frame empty)
    // when there is no memory for it. Whatever draws go to stays so.
    virtual bool read(FramePixels& frame) const = 0;
    // Shows what was drawn: the window swaps its buffers; a framebuffer shows nowhere.
    virtual void present() = 0;

protected:
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = default;
    RenderTarget& operator=(const RenderTarget&) = default;

    // The colour buffer readBuffer of framebuffer (0: the window's) over width x height, read
    // from it while draws stay where they go; with alpha, four bytes a pixel.
    static bool readColour(const GlFramebuffers& framebuffers, GLuint framebuffer,
                           GLenum readBuffer, int width, int height, FramePixels& frame,
                           bool alpha = false);
};
