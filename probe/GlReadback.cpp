// Reading the frame and the live GL objects back through the driver's own
// entry points, so nothing here depends on the program's GL table.
#include "probe/GlReadback.h"

#include <cstring>

#include "platform/FunctionCast.h"

namespace probe {

namespace {

using IsObjectFunction = GLboolean (*)(unsigned int name);
using ReadPixelsFunction = void (*)(int x, int y, int width, int height, unsigned int format,
                                    unsigned int type, void* pixels);
using PixelStoreFunction = void (*)(unsigned int name, int value);
using GetIntegerFunction = void (*)(unsigned int name, int* values);
using BindFramebufferFunction = void (*)(unsigned int target, unsigned int framebuffer);

constexpr unsigned int glRgba = 0x1908;
constexpr unsigned int glUnsignedByte = 0x1401;
constexpr unsigned int glPackAlignment = 0x0D05;
constexpr unsigned int glReadFramebuffer = 0x8CA8;
constexpr unsigned int glReadFramebufferBinding = 0x8CAA;

// Names are handed out from 1 upwards, and the program makes a handful; the
// scan goes far past that so a leak in a loop would still show.
constexpr unsigned int highestNameScanned = 4096;

struct ObjectKind {
    const char* label;
    const char* isFunction;
};

// A framebuffer or renderbuffer name counts once it has been bound, as GL makes the object
// then; the program binds each one it makes at once.
constexpr ObjectKind objectKinds[] = {
    {"buffer", "glIsBuffer"},
    {"vertex array", "glIsVertexArray"},
    {"texture", "glIsTexture"},
    {"sampler", "glIsSampler"},
    {"shader", "glIsShader"},
    {"program", "glIsProgram"},
    {"framebuffer", "glIsFramebuffer"},
    {"renderbuffer", "glIsRenderbuffer"},
};

template <typename Function>
Function entry(const char* name) {
    return functionCast<Function>(SDL_GL_GetProcAddress(name));
}

}  // namespace

Frame readBackBuffer(SDL_Window* window) {
    Frame frame;
    auto readPixels = entry<ReadPixelsFunction>("glReadPixels");
    auto pixelStore = entry<PixelStoreFunction>("glPixelStorei");
    if (readPixels == nullptr || pixelStore == nullptr) return frame;

    SDL_GL_GetDrawableSize(window, &frame.width, &frame.height);
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
    std::vector<unsigned char> bottomUp(rowBytes * static_cast<std::size_t>(frame.height));
    // What is presented is the window's own back buffer, whatever framebuffer the program
    // reads from now (one it drew into and resolved from, say): that one is bound back after.
    auto getInteger = entry<GetIntegerFunction>("glGetIntegerv");
    auto bindFramebuffer = entry<BindFramebufferFunction>("glBindFramebuffer");
    int reading = 0;
    if (getInteger != nullptr) getInteger(glReadFramebufferBinding, &reading);
    if (reading != 0 && bindFramebuffer != nullptr) bindFramebuffer(glReadFramebuffer, 0);
    pixelStore(glPackAlignment, 1);
    readPixels(0, 0, frame.width, frame.height, glRgba, glUnsignedByte, bottomUp.data());
    pixelStore(glPackAlignment, 4);  // GL's default, as the program left it
    if (reading != 0 && bindFramebuffer != nullptr) {
        bindFramebuffer(glReadFramebuffer, static_cast<unsigned int>(reading));
    }

    // GL reads from the bottom row up; a person reads a picture from the top.
    frame.rgba.resize(bottomUp.size());
    for (int row = 0; row < frame.height; ++row) {
        std::memcpy(&frame.rgba[static_cast<std::size_t>(row) * rowBytes],
                    &bottomUp[static_cast<std::size_t>(frame.height - 1 - row) * rowBytes],
                    rowBytes);
    }
    return frame;
}

std::vector<std::string> liveGlObjects() {
    std::vector<std::string> alive;
    for (const ObjectKind& kind : objectKinds) {
        auto isObject = entry<IsObjectFunction>(kind.isFunction);
        if (isObject == nullptr) continue;
        for (unsigned int name = 1; name <= highestNameScanned; ++name) {
            if (isObject(name))
                alive.push_back(std::string(kind.label) + " " + std::to_string(name));
        }
    }
    return alive;
}

}  // namespace probe
