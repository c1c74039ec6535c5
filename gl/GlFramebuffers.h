// The framebuffer entry points, fetched when first needed, and the framebuffer and viewport
// draws go to now, so that making a target the destination calls GL only for what changes.
#pragma once

#include "gl/FramebufferEntryPoints.h"
#include "platform/LoadFailure.h"
#include "platform/win32.h"

class GlFramebuffers {
public:
    // Fetched on the first call, with the context current; null where the driver lacks one,
    // then and on every later call, why naming the first one missing. Drivers do not gain
    // entry points later, so a failed fetch is not tried again.
    const FramebufferEntryPoints* entryPoints(LoadFailure& why);
    // The entry points once entryPoints has returned them: every framebuffer but the
    // window's was made through them.
    const FramebufferEntryPoints& fetched() const { return table; }

    // What GL holds when a context is first made current on the window: the window's own
    // framebuffer, with the viewport over it (of this size).
    void started(int width, int height);
    // Draws go to framebuffer (0: the window's) over a viewport of width x height. GL is
    // called only for what is not so already: the window's frame, unchanged, costs nothing.
    void bind(GLuint framebuffer, int width, int height);
    // The viewport set whether or not it is already so, for the framebuffer bound.
    void setViewport(int width, int height);
    GLuint bound() const { return boundFramebuffer; }
    // Deleting the bound framebuffer leaves GL drawing to the window's; the record follows,
    // so a later framebuffer given the same name is still bound when asked.
    void deleting(GLuint framebuffer);

private:
    enum class Fetch { notYet, done, failed };

    FramebufferEntryPoints table;
    Fetch fetch = Fetch::notYet;
    const char* missing = nullptr;
    GLuint boundFramebuffer = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;
};
