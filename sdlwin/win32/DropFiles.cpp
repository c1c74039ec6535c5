// DragAcceptFiles, DragQueryFileW and DragFinish over SDL's drop events.
#include "sdlwin/win32/DropFiles.h"

#include <algorithm>
#include <memory>

#include "sdlwin/layer/LayerState.h"
#include "sdlwin/layer/Utf8.h"
#include "sdlwin/layer/Video.h"
#include "sdlwin/win32/MessageQueue.h"

namespace sdlwin::drop {

namespace {

constexpr UINT countQuery = 0xFFFFFFFFu;

HWND__* acceptingWindow(std::uint32_t sdlWindowId) {
    HWND__* window = liveWindowWithSdlId(sdlWindowId);
    return window != nullptr && window->acceptsFiles ? window : nullptr;
}

void postDrop(HWND__& window, std::vector<std::wstring> files, Uint32 time) {
    auto drop = std::make_unique<HDROP__>();
    drop->files = std::move(files);
    MSG message{};
    message.hwnd = &window;
    message.message = WM_DROPFILES;
    message.wParam = reinterpret_cast<WPARAM>(drop.get());
    message.time = time;
    layer().drops.push_back(std::move(drop));
    queue::post(message);
}

}  // namespace

void follow(const SDL_DropEvent& event) {
    DropInProgress& dropping = layer().dropping;
    const auto begin = [&dropping, &event] {
        dropping = DropInProgress{};
        dropping.sdlWindowId = event.windowID;
    };
    switch (event.type) {
        case SDL_DROPBEGIN:
            begin();
            break;
        case SDL_DROPFILE:
            if (dropping.sdlWindowId != event.windowID) begin();
            // A name in bytes that are not UTF-8 still comes back the same through
            // the narrow form the program makes of it.
            if (event.file != nullptr && acceptingWindow(event.windowID) != nullptr) {
                dropping.files.push_back(fromUtf8Escaped(event.file));
            }
            break;
        case SDL_DROPCOMPLETE:
            if (HWND__* window = acceptingWindow(event.windowID);
                window != nullptr && dropping.sdlWindowId == event.windowID &&
                !dropping.files.empty()) {
                postDrop(*window, std::move(dropping.files), event.timestamp);
            }
            dropping = DropInProgress{};
            break;
        default:  // dropped text is no file
            break;
    }
    // SDL hands the name over to whoever takes the event.
    SDL_free(event.file);
}

void updateAcceptance() {
    if (!video::isOpen()) return;
    const auto& windows = layer().windows;
    const bool accepting = std::any_of(windows.begin(), windows.end(), [](const auto& window) {
        return window->alive && window->acceptsFiles;
    });
    SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
    SDL_EventState(SDL_DROPFILE, accepting ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace sdlwin::drop

using namespace sdlwin;

void DragAcceptFiles(HWND handle, BOOL accept) {
    HWND__* window = liveWindow(handle);
    if (window == nullptr) return;
    window->acceptsFiles = accept != FALSE;
    drop::updateAcceptance();
}

// As Windows does: the count for index 0xFFFFFFFF; with no buffer, the length of
// the name; else the name copied, cut to fit and always terminated, and the
// length copied. 0 for anything it cannot answer.
UINT DragQueryFileW(HDROP handle, UINT index, LPWSTR file, UINT size) {
    const HDROP__* drop = liveDrop(handle);
    if (drop == nullptr) return 0;
    if (index == drop::countQuery) return static_cast<UINT>(drop->files.size());
    if (index >= drop->files.size()) return 0;
    const std::wstring& name = drop->files[index];
    if (file == nullptr) return static_cast<UINT>(name.size());
    if (size == 0) return 0;
    const std::size_t copied = std::min<std::size_t>(name.size(), size - 1);
    std::copy_n(name.begin(), copied, file);
    file[copied] = L'\0';
    return static_cast<UINT>(copied);
}

void DragFinish(HDROP handle) {
    auto& drops = layer().drops;
    drops.erase(std::remove_if(drops.begin(), drops.end(),
                               [handle](const auto& drop) { return drop.get() == handle; }),
                drops.end());
}
