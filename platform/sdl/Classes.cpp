// Window classes, the module handle and the stock icons, cursors and brushes.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/sdl/Faults.h"
#include "platform/sdl/Registry.h"

using namespace sdlwin;

namespace {

// Provides the Win32 calls for the module handle, the stock objects and window classes. Handles to
// the module and stock objects are addresses of static records, so they last as long as the
// program and a repeated request gives the same one. Classes live in the shared registry:
// registering adds an entry, and unregistering removes it once no live window uses it. Each call
// first lets faults::failsNow make it fail.
HINSTANCE__ theModule;

// Win32's predefined icons (IDI_*) and cursors (IDC_*), by resource id.
constexpr WORD stockIconIds[] = {32512, 32513, 32514, 32515, 32516, 32517, 32518};
constexpr WORD stockCursorIds[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642,
                                   32643, 32644, 32645, 32646, 32648, 32649, 32650, 32651};

// Some ids, such as 32512, stand in both tables, so icons and cursors need separate records to
// have distinct handles.
HICON__ stockIcons[std::size(stockIconIds)];
HICON__ stockCursors[std::size(stockCursorIds)];

// The stock brushes: WHITE_BRUSH (0) to NULL_BRUSH (5).
HBRUSH__ stockBrushes[6] = {{0}, {1}, {2}, {3}, {4}, {5}};

// The shared N ties the two arrays together: an id's place in ids picks its record, so 32514, at
// index 2, gives records[2].
template <std::size_t N>
HICON loadStock(HINSTANCE instance, LPCWSTR name, const WORD (&ids)[N], HICON__ (&records)[N]) {
    // Our module carries no resources of its own: only the system's load.
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    // A name above 0xFFFF is a pointer to a string, not a resource id.
    if (instance != nullptr || id > 0xFFFF) {
        return nullptr;
    }
    const auto found = std::find(std::begin(ids), std::end(ids), static_cast<WORD>(id));
    if (found == std::end(ids)) {
        return nullptr;
    }
    HICON__& record = records[found - std::begin(ids)];
    record.resourceId = *found;
    return &record;
}

bool hasLiveWindows(const WindowClass& windowClass) {
    const auto& windows = registry().windows;
    return std::any_of(windows.begin(), windows.end(), [&](const auto& window) {
        return window->alive && window->instance == windowClass.instance &&
               sameClassName(window->className, windowClass.name);
    });
}

}  // namespace

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    if (faults::failsNow("GetModuleHandleW") || moduleName != nullptr) {
        return nullptr;
    }
    return &theModule;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR iconName) {
    if (faults::failsNow("LoadIconW")) {
        return nullptr;
    }
    return loadStock(instance, iconName, stockIconIds, stockIcons);
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR cursorName) {
    if (faults::failsNow("LoadCursorW")) {
        return nullptr;
    }
    return loadStock(instance, cursorName, stockCursorIds, stockCursors);
}

HGDIOBJ GetStockObject(int object) {
    if (faults::failsNow("GetStockObject") || object < 0 ||
        object >= static_cast<int>(std::size(stockBrushes))) {
        return nullptr;
    }
    return &stockBrushes[object];
}

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass) {
    if (faults::failsNow("RegisterClassExW")) {
        return 0;
    }
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXW) ||
        windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr ||
        reinterpret_cast<std::uintptr_t>(windowClass->lpszClassName) <= 0xFFFF ||
        windowClass->cbClsExtra < 0 || windowClass->cbWndExtra < 0) {
        return 0;
    }
    if (findClass(windowClass->lpszClassName, windowClass->hInstance) != nullptr) {
        return 0;
    }
    Registry& state = registry();
    // An atom has 16 bits: one more step would wrap to 0, the value that means failure.
    if (state.lastAtom == 0xFFFF) {
        return 0;
    }
    const ATOM atom = ++state.lastAtom;
    state.classes.push_back({windowClass->lpszClassName, windowClass->hInstance,
                             windowClass->lpfnWndProc, windowClass->style, atom});
    return atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
    if (faults::failsNow("UnregisterClassW")) {
        return FALSE;
    }
    WindowClass* windowClass = findClass(className, instance);
    if (windowClass == nullptr || hasLiveWindows(*windowClass)) {
        return FALSE;
    }
    auto& classes = registry().classes;
    // findClass points into this same vector, so the subtraction gives the entry's index; the
    // erase then leaves windowClass unusable.
    classes.erase(classes.begin() + (windowClass - classes.data()));
    return TRUE;
}
