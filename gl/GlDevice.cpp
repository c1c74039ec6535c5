// Bootstrap, context creation, fixed render state and frame boundaries.
#include "gl/GlDevice.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <new>

#include "gl/GlConstants.h"
#include "math/MatrixBuilders.h"
#include "platform/wgl.h"

using namespace glc;
using namespace wgl;

namespace {

struct Attribute {
    int name;
    int value;
};

constexpr Attribute pixelFormatAttributes[] = {
    {WGL_SUPPORT_OPENGL_ARB, 1},
    {WGL_DRAW_TO_WINDOW_ARB, 1},
    {WGL_ACCELERATION_ARB, WGL_FULL_ACCELERATION_ARB},
    {WGL_COLOR_BITS_ARB, 24},
    {WGL_DEPTH_BITS_ARB, 24},
    {WGL_DOUBLE_BUFFER_ARB, 1},
    {WGL_SWAP_METHOD_ARB, WGL_SWAP_EXCHANGE_ARB},
    {WGL_PIXEL_TYPE_ARB, WGL_TYPE_RGBA_ARB},
    {WGL_STENCIL_BITS_ARB, 8},
};

// An OpenGL 4.0 context; WGL makes it a core profile when none is named.
constexpr int contextAttributes[] = {
    WGL_CONTEXT_MAJOR_VERSION_ARB, 4, WGL_CONTEXT_MINOR_VERSION_ARB, 0, 0,
};

constexpr float fieldOfView = 0.7853982f;  // pi / 4

// Name-value pairs ending in 0. Fixed in size, so building one cannot fail;
// the pairs left out leave zeros behind the end marker.
using AttributeList = std::array<int, 2 * std::size(pixelFormatAttributes) + 1>;

AttributeList pixelFormatRequest(bool withSwapMethod) {
    AttributeList list = {};
    std::size_t next = 0;
    for (const Attribute& attribute : pixelFormatAttributes) {
        if (attribute.name == WGL_SWAP_METHOD_ARB && !withSwapMethod) continue;
        list[next++] = attribute.name;
        list[next++] = attribute.value;
    }
    return list;
}

}  // namespace

bool GlDevice::bootstrap(HWND window) {
    HDC dc = GetDC(window);
    if (!dc) return false;

    bool loaded = false;
    // Format 1 is taken without choosing: any format that can hold a context
    // is enough to fetch the entry points. The descriptor carries no request.
    PIXELFORMATDESCRIPTOR descriptor = {};
    if (SetPixelFormat(dc, 1, &descriptor) == TRUE) {
        if (HGLRC context = wglCreateContext(dc)) {
            if (wglMakeCurrent(dc, context) == TRUE) {
                loaded = loadEntryPoints();
                wglMakeCurrent(nullptr, nullptr);
            }
            wglDeleteContext(context);
        }
    }
    ReleaseDC(window, dc);
    return loaded;
}

bool GlDevice::loadEntryPoints() {
    // In list order; the first missing entry stops the fetch, so later entries
    // stay unfetched.
#define TORVEX_FETCH_ENTRY(name, result, convention, parameters) \
    if (!fetchEntryPoint(entryPoints.name, #name)) return false;
    TORVEX_GL_ENTRY_POINTS(TORVEX_FETCH_ENTRY)
#undef TORVEX_FETCH_ENTRY
    return true;
}

bool GlDevice::createContext(int screenWidth, int screenHeight, float screenDepth,
                             float screenNear) {
    int format = 0;
    if (!choosePixelFormat(format)) return false;

    HDC deviceContext = backBuffer.getDeviceContext();
    PIXELFORMATDESCRIPTOR descriptor = {};
    if (SetPixelFormat(deviceContext, format, &descriptor) != TRUE) return false;

    // Stored before it is made current, so releaseContext deletes it whatever
    // fails after this point.
    renderingContext =
        entryPoints.wglCreateContextAttribsARB(deviceContext, nullptr, contextAttributes);
    if (!renderingContext) return false;
    if (wglMakeCurrent(deviceContext, renderingContext) != TRUE) return false;
    // A context first made current draws to the window, with the viewport over it.
    backBuffer.started(screenWidth, screenHeight);

    setFixedState();
    worldMatrix = identity();
    aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    nearPlane = screenNear;
    farPlane = screenDepth;
    projectionMatrix = perspectiveFovLH(fieldOfView, aspect, screenNear, screenDepth);

    // Interval 1: every buffer swap waits for one vertical blank. Drivers that
    // accept it and do not wait are covered by the frame loop's pacer.
    if (entryPoints.wglSwapIntervalEXT(1) != TRUE) return false;
    return true;
}

// The exact list is always asked first. Drivers without exchange swap (Wine,
// Mesa for Windows, several virtual machines) support OpenGL 4.0 but offer no
// such format, so the same list without the swap method is asked once more.
bool GlDevice::choosePixelFormat(int& format) const {
    return chooseFrom(pixelFormatRequest(true).data(), format) ||
           chooseFrom(pixelFormatRequest(false).data(), format);
}

// Success is a format actually returned: a call that reports success with a
// count of 0 leaves nothing to use.
bool GlDevice::chooseFrom(const int* attributes, int& format) const {
    int chosen = 0;
    UINT count = 0;
    if (entryPoints.wglChoosePixelFormatARB(backBuffer.getDeviceContext(), attributes, nullptr, 1,
                                            &chosen, &count) != TRUE ||
        count == 0) {
        return false;
    }
    format = chosen;
    return true;
}

// Set once, and the state every frame starts and ends in: front faces are the clockwise
// ones, back faces culled. Only a model's own parts change it within a frame (a
// double-sided part, a mirroring node), and the scene puts it back before the frame ends.
void GlDevice::setFixedState() {
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

float GlDevice::getFieldOfView() const {
    return fieldOfView;
}

void GlDevice::setClipPlanes(float nearDistance, float farDistance) {
    nearPlane = nearDistance;
    farPlane = farDistance;
    projectionMatrix = perspectiveFovLH(fieldOfView, aspect, nearPlane, farPlane);
}

void GlDevice::resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    backBuffer.resize(width, height);
    aspect = static_cast<float>(width) / static_cast<float>(height);
    projectionMatrix = perspectiveFovLH(fieldOfView, aspect, nearPlane, farPlane);
}

bool GlDevice::readPixels(FramePixels& frame) const {
    return backBuffer.read(frame);
}

void GlDevice::releaseContext(HWND window) {
    if (renderingContext) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(renderingContext);
        renderingContext = nullptr;
    }
    if (HDC deviceContext = backBuffer.getDeviceContext()) {
        ReleaseDC(window, deviceContext);
        backBuffer.setDeviceContext(nullptr);
    }
}

// Stencil is cleared with depth although nothing uses it: they share one
// buffer, and clearing depth alone must keep the stencil bits, which makes
// the clear a masked read and write of every pixel instead of one fill.
void GlDevice::beginScene() {
    glClearColor(clearColour.r / 255.0f, clearColour.g / 255.0f, clearColour.b / 255.0f,
                 clearAlpha / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GlDevice::endScene() {
    backBuffer.present();
}
