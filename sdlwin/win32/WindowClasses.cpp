// Window classes, the module handle, and the stock icon, cursor and brush a class takes.
#include <algorithm>
#include <cstdint>

#include "sdlwin/layer/Hooks.h"
#include "sdlwin/layer/LayerState.h"

using namespace sdlwin;

namespace {

// Answers the module, stock resource and class calls from memory: one module, icon, cursor and
// brush object live here, and their addresses serve as the handles. Registered classes sit in the
// layer state, where registering appends an entry and unregistering erases it, provided no live
// window still uses the class. Each entry point asks callFails about its own name first and, if
// told to fail, returns its failure value without touching any state.
HINSTANCE__ theModule;

// Only the system's own resources load: the program carries none.
HICON__ windowsLogo{32517};  // IDI_WINLOGO
HICON__ arrow{32512};        // IDC_ARROW
HBRUSH__ blackBrush{BLACK_BRUSH};

// The name is never read as text: its pointer value is itself the number compared with resourceId,
// so LoadCursorW finds the arrow only for 32512 with a null instance.
HICON loadSystemResource(HINSTANCE instance, LPCWSTR name, HICON__& resource) {
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    return instance == nullptr && id == resource.resourceId ? &resource : nullptr;
}

bool hasLiveWindows(const WindowClass& windowClass) {
    const auto& windows = layer().windows;
    return std::any_of(windows.begin(), windows.end(), [&](const auto& window) {
        return window->alive && window->instance == windowClass.instance &&
               sameClassName(window->className, windowClass.name);
    });
}

}  // namespace

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    if (callFails("GetModuleHandleW") || moduleName != nullptr) {
        return nullptr;
    }
    return &theModule;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR iconName) {
    if (callFails("LoadIconW")) {
        return nullptr;
    }
    return loadSystemResource(instance, iconName, windowsLogo);
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR cursorName) {
    if (callFails("LoadCursorW")) {
        return nullptr;
    }
    return loadSystemResource(instance, cursorName, arrow);
}

HGDIOBJ GetStockObject(int object) {
    if (callFails("GetStockObject") || object != blackBrush.stockObject) {
        return nullptr;
    }
    return &blackBrush;
}

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
    if (callFails("RegisterClassExW")) {
        return 0;
    }
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXW) ||
        windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr ||
        findClass(windowClass->lpszClassName, windowClass->hInstance) != nullptr) {
        return 0;
    }
    LayerState& state = layer();
    // An ATOM has 16 bits, so counting on from 0xFFFF would hand back 0, which callers take as
    // failure.
    if (state.lastAtom == 0xFFFF) {
        return 0;
    }
    state.classes.push_back(
        {windowClass->lpszClassName, windowClass->hInstance, windowClass->lpfnWndProc,
         windowClass->style});
    return ++state.lastAtom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
    if (callFails("UnregisterClassW")) {
        return FALSE;
    }
    WindowClass* windowClass = findClass(className, instance);
    if (windowClass == nullptr || hasLiveWindows(*windowClass)) {
        return FALSE;
    }
    auto& classes = layer().classes;
    // Subtracting data() turns the pointer into an index, which holds only while findClass points
    // into this same vector. Erasing shifts the later entries, so windowClass must not be used
    // afterwards.
    classes.erase(classes.begin() + (windowClass - classes.data()));
    return TRUE;
}
