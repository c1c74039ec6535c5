// The layer's one record, its reset, and handle lookups.
#include "sdlwin/layer/LayerState.h"

#include <SDL.h>

#include <algorithm>
#include <cwctype>

#include "sdlwin/layer/Video.h"
#include "sdlwin/wgl/Contexts.h"
#include "sdlwin/win32/Cursor.h"
#include "sdlwin/win32/DropFiles.h"

namespace sdlwin {

// Everything the layer remembers lives in one function-local static, built on first use and shared
// by the functions here. Handles are the addresses of records the lists own, so a lookup walks its
// list comparing addresses and reads only a record it found there; an unknown handle gives null,
// not a wild read. Window lookups also require the record to be alive, because destroyed windows
// stay listed. A reset tears down the SDL side first, while the record still names it, and only
// then replaces the record.
LayerState& layer() {
    static LayerState state;
    return state;
}

void resetLayer() {
    // Contexts go before the windows, since one of them may still be current on a window.
    deleteAllContexts();
    if (layer().capture != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_CaptureMouse(SDL_FALSE);
    }
    for (const auto& window : layer().windows) {
        if (window->alive) {
            SDL_DestroyWindow(window->sdl);
        }
    }
    // Events SDL still holds for a window that is gone must not reach the next user.
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        // Pumping first brings events still waiting at the system into SDL's queue, so that the
        // flush takes them too.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Assigning a fresh record would wipe the process facts as well, so they are moved out and put
    // back.
    auto process = std::move(layer().process);
    layer() = LayerState{};
    layer().process = std::move(process);
    cursor::apply();
    drop::updateAcceptance();
}

bool sameClassName(std::wstring_view a, std::wstring_view b) {
    // Given both ends, std::equal also compares lengths: a mere prefix does not match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return std::towlower(static_cast<std::wint_t>(x)) ==
               std::towlower(static_cast<std::wint_t>(y));
    });
}

WindowClass* findClass(LPCWSTR name, HINSTANCE instance) {
    if (name == nullptr) {
        return nullptr;
    }
    for (WindowClass& windowClass : layer().classes) {
        if (windowClass.instance == instance && sameClassName(windowClass.name, name)) {
            return &windowClass;
        }
    }
    return nullptr;
}

HWND__* liveWindow(HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    for (const auto& record : layer().windows) {
        if (record.get() == window) {
            return record->alive ? record.get() : nullptr;
        }
    }
    return nullptr;
}

HWND__* liveWindowWithSdlId(std::uint32_t sdlId) {
    for (const auto& record : layer().windows) {
        if (record->alive && record->sdlId == sdlId) {
            return record.get();
        }
    }
    return nullptr;
}

HWND__* liveWindowOfDc(HDC dc) {
    for (const auto& record : layer().windows) {
        // The DC is a member of its window's record, so its address alone identifies the window.
        if (&record->dc == dc) {
            return record->alive ? record.get() : nullptr;
        }
    }
    return nullptr;
}

HGLRC__* liveContext(HGLRC context) {
    for (const auto& record : layer().contexts) {
        if (record.get() == context) {
            return record.get();
        }
    }
    return nullptr;
}

HDROP__* liveDrop(HDROP drop) {
    for (const auto& record : layer().drops) {
        if (record.get() == drop) {
            return record.get();
        }
    }
    return nullptr;
}

HWND__* inputWindow() {
    LayerState& state = layer();
    if (state.focus != nullptr) {
        return state.focus;
    }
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
