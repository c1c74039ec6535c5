// wglCreateContext, wglMakeCurrent and wglDeleteContext over SDL's GL contexts.
#include "sdlwin/wgl/Contexts.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

#include "sdlwin/layer/Hooks.h"
#include "sdlwin/layer/LayerState.h"
#include "sdlwin/layer/Video.h"
#include "sdlwin/wgl/Surfaceless.h"

namespace sdlwin {

namespace {

// Implements WGL context calls on two backends: SDL for windows that have an SDL window, and the
// surfaceless platform for those without one. Creation appends a record to layer().contexts, which
// owns it, and the handle given out is that record's address. layer().current is the binding the
// program believes in; creating a context or failing to switch can disturb the real one, so
// restoreBinding puts it back from there. Deletion goes through destroy, which lets go of a
// current context before freeing it.
int sdlProfile(Profile profile) {
    switch (profile) {
        case Profile::core:
            return SDL_GL_CONTEXT_PROFILE_CORE;
        case Profile::compatibility:
            return SDL_GL_CONTEXT_PROFILE_COMPATIBILITY;
        case Profile::none:
            break;
    }
    // No profile bit is set, which is what legacyContext asks for.
    return 0;
}

// SDL keeps these attributes between calls and reads them when a context is created, so each one
// is set every time; otherwise a core profile asked for earlier would carry over into a legacy
// request.
void requestContext(const ContextRequest& request) {
    video::requestVisual();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, request.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, request.minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, sdlProfile(request.profile));
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
}

// Makes SDL's current context the one this thread's binding names.
void restoreBinding() {
    // Only reads the binding, so callers must leave layer().current untouched until their own
    // switch has succeeded.
    const Binding& binding = layer().current;
    if (binding.context == nullptr) {
        // Video may never have been opened in a run without a display, so SDL is called only once
        // it is up.
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_GL_MakeCurrent(nullptr, nullptr);
        surfaceless::makeCurrent(nullptr);
        return;
    }
    if (binding.context->surfaceless != nullptr) {
        surfaceless::makeCurrent(binding.context->surfaceless);
        return;
    }
    SDL_GL_MakeCurrent(binding.dc->window->sdl, binding.context->gl);
}

// The context must be in layer().contexts: the erase at the end relies on finding it, and frees
// the record, so the pointer is dead on return.
void destroy(HGLRC__* context) {
    // Released first, so that layer().current never points at a freed record.
    if (layer().current.context == context) {
        releaseCurrentContext();
    }
    if (context->surfaceless != nullptr) {
        surfaceless::deleteContext(context->surfaceless);
    } else {
        SDL_GL_DeleteContext(context->gl);
    }
    auto& contexts = layer().contexts;
    contexts.erase(std::find_if(contexts.begin(), contexts.end(),
                                [context](const auto& c) { return c.get() == context; }));
}

}  // namespace

HGLRC createContext(HDC dc, const ContextRequest& request) {
    HWND__* window = liveWindowOfDc(dc);
    // A pixel format of 0 means none has been set on the window yet, and a context takes its
    // format from the window.
    if (window == nullptr || window->pixelFormat == 0) {
        return nullptr;
    }
    if (window->sdl == nullptr) {
        void* made = surfaceless::createContext(request);
        if (made == nullptr) {
            return nullptr;
        }
        auto context = std::make_unique<HGLRC__>();
        context->surfaceless = made;
        context->pixelFormat = window->pixelFormat;
        layer().contexts.push_back(std::move(context));
        // The list holds pointers to the records, so this address stays good when the list grows.
        return layer().contexts.back().get();
    }
    requestContext(request);
    SDL_GLContext gl = SDL_GL_CreateContext(window->sdl);
    // NOTE: SDL makes a new context current; WGL does not.
    if (gl == nullptr) {
        // Reported before the binding is restored, since a further SDL call could replace the
        // error text.
        video::reportFailure("SDL_GL_CreateContext");
        restoreBinding();
        return nullptr;
    }
    restoreBinding();
    auto context = std::make_unique<HGLRC__>();
    context->gl = gl;
    context->pixelFormat = window->pixelFormat;
    layer().contexts.push_back(std::move(context));
    return layer().contexts.back().get();
}

// Leaves no context current, in the record and on the backend that held it. With nothing current
// the hook is skipped.
void releaseCurrentContext() {
    if (hooks.contextLetGo != nullptr && layer().current.context != nullptr) {
        hooks.contextLetGo();
    }
    // Read before the binding is cleared, as the choice of backend below depends on it.
    const bool wasSurfaceless =
        layer().current.context != nullptr && layer().current.context->surfaceless != nullptr;
    layer().current = Binding{};
    if (wasSurfaceless) {
        surfaceless::makeCurrent(nullptr);
    } else if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
    }
}

void deleteAllContexts() {
    while (!layer().contexts.empty()) {
        // Each destroy removes one record, so the loop ends with the list empty.
        destroy(layer().contexts.back().get());
    }
}

}  // namespace sdlwin

using namespace sdlwin;

HGLRC wglCreateContext(HDC dc) {
    if (callFails("wglCreateContext")) {
        return nullptr;
    }
    return createContext(dc, legacyContext);
}

BOOL wglMakeCurrent(HDC dc, HGLRC handle) {
    if (callFails("wglMakeCurrent")) {
        return FALSE;
    }
    // A null handle means release, and succeeds even when nothing was current; dc is not looked
    // at.
    if (handle == nullptr) {
        releaseCurrentContext();
        return TRUE;
    }
    HGLRC__* context = liveContext(handle);
    HWND__* window = liveWindowOfDc(dc);
    // WGL only binds a context to a device context of the pixel format it was made for.
    if (context == nullptr || window == nullptr || window->pixelFormat != context->pixelFormat) {
        return FALSE;
    }
    if (context->surfaceless != nullptr) {
        if (!surfaceless::makeCurrent(context->surfaceless)) {
            // layer().current still names the earlier context here, so a failed switch leaves the
            // program drawing where it was.
            restoreBinding();
            return FALSE;
        }
        // WGL's rule: a context first made current has its viewport over the window. A
        // context without a surface has no size of its own to take it from.
        if (!context->madeCurrent) {
            // Comes after the switch because glViewport acts on the current context. The flag
            // limits it to the first time, so a viewport the program sets later survives switching
            // away and back.
            glViewport(0, 0, window->width, window->height);
            context->madeCurrent = true;
        }
        layer().current = Binding{context, &window->dc};
        return TRUE;
    }
    if (SDL_GL_MakeCurrent(window->sdl, context->gl) != 0) {
        video::reportFailure("SDL_GL_MakeCurrent");
        restoreBinding();
        return FALSE;
    }
    // Recorded only after SDL has accepted the switch, which is what lets the failure path above
    // restore the old binding.
    layer().current = Binding{context, &window->dc};
    return TRUE;
}

BOOL wglDeleteContext(HGLRC handle) {
    if (callFails("wglDeleteContext")) {
        return FALSE;
    }
    HGLRC__* context = liveContext(handle);
    if (context == nullptr) {
        return FALSE;
    }
    // A context that is still current may be deleted: destroy releases it, and nothing is current
    // afterwards.
    destroy(context);
    return TRUE;
}
