// The layer's records of classes, windows and contexts, and handle lookups.
#include "platform/sdl/Registry.h"

#include <algorithm>
#include <cwctype>

namespace sdlwin {

// Keeps the records of classes, windows and contexts, and turns the handles callers pass in into
// those records. The lookups compare a window, device or context handle by address and do not
// dereference it, so a stale or invented one gives null. The registry is shared by the whole
// process, while the current binding is separate for each thread.
Registry& registry() {
    static Registry instance;
    return instance;
}

Binding& currentBinding() {
    thread_local Binding binding;
    return binding;
}

bool sameClassName(std::wstring_view a, std::wstring_view b) {
    // Both ends are given, so names of different length differ: "Main" does not match "MainView".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return std::towlower(static_cast<std::wint_t>(x)) ==
               std::towlower(static_cast<std::wint_t>(y));
    });
}

namespace {

// An atom arrives as a small number in the pointer argument. It must be recognised before the name
// is read, as there is no string at that address.
bool isAtom(LPCWSTR name) {
    return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF;
}

}  // namespace

// The result points into the classes vector, so adding or removing a class can invalidate it.
WindowClass* findClass(LPCWSTR name, HINSTANCE instance) {
    if (name == nullptr) {
        return nullptr;
    }
    for (WindowClass& windowClass : registry().classes) {
        if (windowClass.instance != instance) {
            continue;
        }
        const bool named = isAtom(name) ? windowClass.atom == reinterpret_cast<std::uintptr_t>(name)
                                        : sameClassName(windowClass.name, name);
        if (named) {
            return &windowClass;
        }
    }
    return nullptr;
}

HWND__* liveWindow(HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    for (const auto& record : registry().windows) {
        if (record.get() == window) {
            return record->alive ? record.get() : nullptr;
        }
    }
    return nullptr;
}

HWND__* liveWindowWithSdlId(std::uint32_t sdlId) {
    for (const auto& record : registry().windows) {
        if (record->alive && record->sdlId == sdlId) {
            return record.get();
        }
    }
    return nullptr;
}

HWND__* liveWindowOfDc(HDC dc) {
    for (const auto& record : registry().windows) {
        // The device context is a member of its window's record, so its address alone identifies
        // the window.
        if (&record->dc == dc) {
            return record->alive ? record.get() : nullptr;
        }
    }
    return nullptr;
}

HGLRC__* liveContext(HGLRC context) {
    for (const auto& record : registry().contexts) {
        if (record.get() == context) {
            return record.get();
        }
    }
    return nullptr;
}

HWND__* inputWindow() {
    Registry& state = registry();
    if (state.focus != nullptr) {
        return state.focus;
    }
    // Without a focus window the highest shownOrder wins: of windows shown as 1, 2 and 3, with 3
    // now hidden, this picks 2.
    HWND__* latest = nullptr;
    for (const auto& record : state.windows) {
        if (record->alive && record->visible &&
            (latest == nullptr || record->shownOrder > latest->shownOrder)) {
            latest = record.get();
        }
    }
    return latest;
}

}  // namespace sdlwin
