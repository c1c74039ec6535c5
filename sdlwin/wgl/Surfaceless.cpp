// EGL's surfaceless platform: one display for the process, contexts current without a
// surface, drawing only into framebuffers the program makes.
#include "sdlwin/wgl/Surfaceless.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

namespace sdlwin::surfaceless {

namespace {

// Opens one EGL display on first need and makes desktop GL contexts on it. open runs openPlatform
// at most once, and the display and config it finds stay in the shared platform record that the
// context functions read. A failed attempt leaves the display at EGL_NO_DISPLAY and a message in
// whyNot for reportWhyNotOpen. createContext opens the platform itself, while makeCurrent and
// deleteContext only use a display that is already open.
struct Platform {
    bool tried = false;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    bool noConfig = false;  // EGL_KHR_no_config_context: a context needs no config
};

Platform platform;

// Why the platform could not be opened, kept until someone asks: a run with a display goes
// on through it, and only a run with neither has it said.
char whyNot[160] = {};

void keepReason(const char* reason) {
    std::snprintf(whyNot, sizeof whyNot, "%s", reason);
}

// eglGetError gives the result of the latest EGL call on this thread, so call this straight after
// the failure, with no other EGL call between.
void reportFailure(const char* what) {
    std::fprintf(stderr, "EGL: %s failed (error 0x%04x)\n", what,
                 static_cast<unsigned>(eglGetError()));
    std::fflush(stderr);
}

// Matches whole names in a space-separated list. A bare strstr would also accept a longer name
// that starts the same, so both neighbours are checked and the search goes on one character later.
// A null list holds nothing.
bool hasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) {
            return true;
        }
    }
    return false;
}

bool openPlatform() {
    // Without a display this asks for the client extensions, which can be read before any display
    // exists.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        keepReason("EGL: Mesa's surfaceless platform is not there");
        return false;
    }
    const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        keepReason("EGL: eglGetPlatformDisplayEXT is not there");
        return false;
    }
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE) {
        std::snprintf(whyNot, sizeof whyNot,
                      "EGL: eglInitialize on the surfaceless platform failed (error 0x%04x)",
                      static_cast<unsigned>(eglGetError()));
        return false;
    }
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    // EGL's default API is OpenGL ES, so desktop GL has to be bound before eglCreateContext. The
    // binding belongs to the calling thread.
    if (!hasExtension(extensions, "EGL_KHR_surfaceless_context") ||
        eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        keepReason("EGL: the surfaceless platform has no desktop GL contexts");
        eglTerminate(display);
        return false;
    }
    platform.noConfig = hasExtension(extensions, "EGL_KHR_no_config_context");
    if (!platform.noConfig) {
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLint count = 0;
        // eglChooseConfig also succeeds when nothing matches, so the count is checked too.
        if (eglChooseConfig(display, wanted, &platform.config, 1, &count) != EGL_TRUE ||
            count < 1) {
            keepReason("EGL: the surfaceless platform offers no GL config");
            eglTerminate(display);
            return false;
        }
    }
    // Set last, since open judges success by this field alone: every earlier return leaves it at
    // EGL_NO_DISPLAY.
    platform.display = display;
    return true;
}

}  // namespace

bool open() {
    if (!platform.tried) {
        // Set before the attempt, so a failure is final and later calls answer without trying
        // again.
        platform.tried = true;
        openPlatform();
    }
    return platform.display != EGL_NO_DISPLAY;
}

void reportWhyNotOpen() {
    if (whyNot[0] == '\0') return;
    std::fprintf(stderr, "%s\n", whyNot);
    std::fflush(stderr);
    whyNot[0] = '\0';
}

void* createContext(const ContextRequest& request) {
    if (!open()) return nullptr;
    // Three pairs and the terminator take 7 of the 9 slots. A 3.3 request fills 0 to 5 and ends at
    // 6; a legacy one ends at 0.
    EGLint attributes[9] = {EGL_NONE};
    int next = 0;
    // A legacy request names no version, as WGL's own context gets the driver's newest.
    if (request.major > 1) {
        attributes[next++] = EGL_CONTEXT_MAJOR_VERSION;
        attributes[next++] = request.major;
        attributes[next++] = EGL_CONTEXT_MINOR_VERSION;
        attributes[next++] = request.minor;
        attributes[next++] = EGL_CONTEXT_OPENGL_PROFILE_MASK;
        attributes[next++] = request.profile == Profile::compatibility
                                 ? EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT
                                 : EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT;
    }
    attributes[next] = EGL_NONE;
    EGLContext context =
        eglCreateContext(platform.display, platform.noConfig ? EGL_NO_CONFIG_KHR : platform.config,
                         EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        reportFailure("eglCreateContext");
        return nullptr;
    }
    return context;
}

bool makeCurrent(void* context) {
    // With no display no context can be current here, so letting go succeeds and anything else
    // fails.
    if (platform.display == EGL_NO_DISPLAY) return context == nullptr;
    const EGLContext egl = context != nullptr ? static_cast<EGLContext>(context) : EGL_NO_CONTEXT;
    if (eglMakeCurrent(platform.display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl) != EGL_TRUE) {
        reportFailure("eglMakeCurrent");
        return false;
    }
    return true;
}

void deleteContext(void* context) {
    if (platform.display != EGL_NO_DISPLAY && context != nullptr) {
        // EGL puts off destroying a context that is still current until it is released.
        eglDestroyContext(platform.display, static_cast<EGLContext>(context));
    }
}

void* procAddress(const char* name) {
    // A non-null pointer does not prove that the driver supports the function.
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

}  // namespace sdlwin::surfaceless
