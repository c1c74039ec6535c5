// The floor programs' window, context and shaders.
#include "bench/BareGlWindow.h"

#include <cstdio>

#include "gl/GlConstants.h"
#include "platform/FunctionCast.h"
#include "platform/wgl.h"

using namespace glc;
using namespace wgl;

namespace bareGl {

namespace {

// Name and value pairs, ended by a single 0 in a name's place; a new pair goes before that 0.
constexpr int pixelFormatRequest[] = {
    WGL_SUPPORT_OPENGL_ARB,
    1,
    WGL_DRAW_TO_WINDOW_ARB,
    1,
    WGL_DOUBLE_BUFFER_ARB,
    1,
    WGL_PIXEL_TYPE_ARB,
    WGL_TYPE_RGBA_ARB,
    WGL_COLOR_BITS_ARB,
    24,
    WGL_DEPTH_BITS_ARB,
    24,
    WGL_STENCIL_BITS_ARB,
    8,
    0,
};
// Of the two zeros at the end, the first is the minor version's value and the second ends the
// list.
constexpr int contextRequest[] = {
    WGL_CONTEXT_MAJOR_VERSION_ARB, 4, WGL_CONTEXT_MINOR_VERSION_ARB, 0, 0,
};

}  // namespace

bool fail(const char* tool, const char* what) {
    std::fprintf(stderr, "%s: %s\n", tool, what);
    return false;
}

// The class must be registered first, which prepare does and leaves in place. Without WS_VISIBLE
// in the style the window starts hidden, so the caller shows it.
HWND createWindow(const wchar_t* className, int width, int height) {
    return CreateWindowExW(WS_EX_APPWINDOW, className, className, WS_POPUP, 0, 0, width, height,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// A window takes one pixel format for life, so the entry points come through a throw-away
// context on a hidden window of their own.
bool prepare(const wchar_t* className, const char* tool, GlEntryPoints& gl) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);

    HWND window = createWindow(className, 640, 480);
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR descriptor = {};
    HGLRC context = nullptr;
    // Each step needs the one before it, so the chain stops at the first failure. The context only
    // serves to look names up, so format 1 is taken without choosing.
    bool fetched = dc && SetPixelFormat(dc, 1, &descriptor) == TRUE &&
                   (context = wglCreateContext(dc)) && wglMakeCurrent(dc, context) == TRUE;
// Expands to one lookup per listed entry point. wglGetProcAddress needs a current context, so the
// lookups come before the release below; after a first null no further name is looked up.
#define TORVEX_FETCH_ENTRY(name, result, convention, parameters) \
    fetched = fetched && (gl.name = functionCast<PFN_##name>(wglGetProcAddress(#name))) != nullptr;
    TORVEX_GL_ENTRY_POINTS(TORVEX_FETCH_ENTRY)
#undef TORVEX_FETCH_ENTRY
    wglMakeCurrent(nullptr, nullptr);
    if (context) wglDeleteContext(context);
    ReleaseDC(window, dc);
    DestroyWindow(window);
    return fetched || fail(tool, "no entry points");
}

// gl must already be filled by prepare, and dc must belong to a window whose pixel format is still
// unset.
bool createContext(HDC dc, const char* tool, const GlEntryPoints& gl) {
    int format = 0;
    UINT count = 0;
    PIXELFORMATDESCRIPTOR descriptor = {};
    // The call can succeed with no match, hence the test of count.
    if (gl.wglChoosePixelFormatARB(dc, pixelFormatRequest, nullptr, 1, &format, &count) != TRUE ||
        count == 0 || SetPixelFormat(dc, format, &descriptor) != TRUE) {
        return fail(tool, "no pixel format");
    }
    HGLRC context = gl.wglCreateContextAttribsARB(dc, nullptr, contextRequest);
    if (!context || wglMakeCurrent(dc, context) != TRUE) return fail(tool, "no 4.0 context");
    // Both calls below act on the current context, so they follow wglMakeCurrent.
    gl.wglSwapIntervalEXT(1);
    glEnable(GL_DEPTH_TEST);
    return true;
}

bool compileShader(GLuint shader, const char* source, const char* tool, const GlEntryPoints& gl) {
    // With null for the lengths, source is read up to its terminating zero.
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint status = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    // The shader object stays the caller's, also after a failure.
    return status == 1 || fail(tool, "a shader does not compile");
}

}  // namespace bareGl
