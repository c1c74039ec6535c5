// wglGetProcAddress and the WGL extension functions it hands out.
#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/sdl/Contexts.h"
#include "platform/sdl/Faults.h"
#include "platform/sdl/PixelFormats.h"
#include "platform/sdl/ProbeLog.h"
#include "platform/sdl/Registry.h"

namespace sdlwin {

namespace {

std::vector<int> flattenedPairs(const int* attributes) {
    std::vector<int> flat;
    for (const int* pair = attributes; pair != nullptr && pair[0] != 0; pair += 2) {
        flat.push_back(pair[0]);
        flat.push_back(pair[1]);
    }
    return flat;
}

// WGL_ARB_pixel_format
BOOL WINAPI wglChoosePixelFormatARB(HDC dc, const int* intAttributes, const FLOAT* floatAttributes,
                                    UINT maxFormats, int* formats, UINT* formatCount) {
    probeLog().chooseRequests.push_back(flattenedPairs(intAttributes));
    if (faults::failsNow("wglChoosePixelFormatARB") || liveWindowOfDc(dc) == nullptr ||
        formatCount == nullptr || (formats == nullptr && maxFormats > 0)) {
        return FALSE;
    }
    const std::optional<std::vector<int>> matches =
        formats::matching(formats::offered(), intAttributes, floatAttributes);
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
    if (faults::failsNow("wglCreateContextAttribsARB") || shareContext != nullptr) {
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
    if (faults::failsNow("wglSwapIntervalEXT")) {
        return FALSE;
    }
    HGLRC__* context = currentBinding().context;
    if (context == nullptr || interval < 0) {
        return FALSE;
    }
    context->swapInterval = interval;
    // HACK: without vertical sync (Xvfb has none) SDL refuses the interval; the
    // layer then paces SwapBuffers itself, so the interval still holds.
    context->pacedByLayer = SDL_GL_SetSwapInterval(interval) != 0;
    return TRUE;
}

// NOTE: through void(*)(), the one function type a cast to any other does not warn about.
template <typename Function>
PROC asProc(Function* function) {
    return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(function));
}

struct Extension {
    std::string_view name;
    PROC function;
};

const Extension extensions[] = {
    {"wglChoosePixelFormatARB", asProc(&wglChoosePixelFormatARB)},
    {"wglCreateContextAttribsARB", asProc(&wglCreateContextAttribsARB)},
    {"wglSwapIntervalEXT", asProc(&wglSwapIntervalEXT)},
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
    return reinterpret_cast<PROC>(SDL_GL_GetProcAddress(std::string(name).c_str()));
}

}  // namespace

}  // namespace sdlwin

using namespace sdlwin;

PROC wglGetProcAddress(LPCSTR name) {
    if (name == nullptr) {
        return nullptr;
    }
    probeLog().fetchedNames.emplace_back(name);
    // As WGL, nothing is handed out while no context is current.
    if (faults::failsNow("wglGetProcAddress") || currentBinding().context == nullptr ||
        faults::entryPointMissing(name)) {
        return nullptr;
    }
    return driverFunction(name);
}
