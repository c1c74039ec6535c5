// wglGetProcAddress and the WGL extension functions it hands out.
#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FunctionCast.h"
#include "sdlwin/layer/Hooks.h"
#include "sdlwin/layer/LayerState.h"
#include "sdlwin/wgl/Contexts.h"
#include "sdlwin/wgl/Surfaceless.h"

namespace sdlwin {

namespace {

// WGL_ARB_pixel_format. The program names no float attributes; a list of them is refused.
BOOL WINAPI wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const FLOAT* floatAttributes,
                                    UINT maxFormats, int* formats, UINT* formatCount) {
    if (hooks.pixelFormatAsked != nullptr) {
        hooks.pixelFormatAsked(intAttributes);
    }
    if (callFails("wglChoosePixelFormatARB") || liveWindowOfDc(dc) == nullptr ||
        formatCount == nullptr || (formats == nullptr && maxFormats > 0) ||
        (floatAttributes != nullptr && floatAttributes[0] != 0)) {
        return FALSE;
    }
    const std::optional<std::vector<int>> matches =
        matchingFormats(layer().pixelFormats, intAttributes);
    if (!matches) {
        return FALSE;
    }
    // No match is still a successful call, with a count of 0, as drivers report it.
    const UINT count = std::min<UINT>(maxFormats, static_cast<UINT>(matches->size()));
    std::copy_n(matches->begin(), count, formats);
    *formatCount = count;
    return TRUE;
}

// WGL_ARB_create_context
HGLRC WINAPI wglCreateContextAttribsARB(HDC dc, HGLRC shareContext, const int* attributes) {
    if (callFails("wglCreateContextAttribsARB") || shareContext != nullptr) {
        return nullptr;
    }
    const std::optional<ContextRequest> request = parseContextAttributes(attributes);
    if (!request) {
        return nullptr;
    }
    return createContext(dc, *request);
}

// WGL_EXT_swap_control
BOOL WINAPI wglSwapIntervalEXT(int interval) {
    if (callFails("wglSwapIntervalEXT")) {
        return FALSE;
    }
    HGLRC__* context = layer().current.context;
    if (context == nullptr || interval < 0) {
        return FALSE;
    }
    context->swapInterval = interval;
    // Without a display nothing is presented, so there is nothing to pace.
    if (context->surfaceless != nullptr) {
        return TRUE;
    }
    // HACK: without vertical sync (Xvfb has none) SDL refuses the interval; the
    // layer then paces SwapBuffers itself, so the interval still holds.
    context->pacedByLayer = SDL_GL_SetSwapInterval(interval) != 0;
    return TRUE;
}

struct Extension {
    std::string_view name;
    PROC function;
};

const Extension extensions[] = {
    {"wglChoosePixelFormatARB", functionCast<PROC>(&wglChoosePixelFormatARB)},
    {"wglCreateContextAttribsARB", functionCast<PROC>(&wglCreateContextAttribsARB)},
    {"wglSwapIntervalEXT", functionCast<PROC>(&wglSwapIntervalEXT)},
};

PROC driverFunction(std::string_view name) {
    const auto extension = std::find_if(std::begin(extensions), std::end(extensions),
                                        [name](const Extension& e) { return e.name == name; });
    if (extension != std::end(extensions)) {
        return extension->function;
    }
    if (!name.starts_with("gl")) {
        return nullptr;
    }
    const std::string named(name);
    const HGLRC__* current = layer().current.context;
    if (current != nullptr && current->surfaceless != nullptr) {
        return functionCast<PROC>(surfaceless::procAddress(named.c_str()));
    }
    return functionCast<PROC>(SDL_GL_GetProcAddress(named.c_str()));
}

bool entryPointMissing(std::string_view name) {
    return hooks.entryPointMissing != nullptr && hooks.entryPointMissing(name);
}

}  // namespace

}  // namespace sdlwin

using namespace sdlwin;

PROC wglGetProcAddress(LPCSTR name) {
    if (name == nullptr) {
        return nullptr;
    }
    if (hooks.entryPointAsked != nullptr) {
        hooks.entryPointAsked(name);
    }
    // As WGL, nothing is handed out while no context is current.
    if (callFails("wglGetProcAddress") || layer().current.context == nullptr ||
        entryPointMissing(name)) {
        return nullptr;
    }
    return driverFunction(name);
}
