// MessageBoxW: one line on stderr always, and an SDL message box where a display is.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "sdlwin/layer/EndSignals.h"
#include "sdlwin/layer/Hooks.h"
#include "sdlwin/layer/LayerState.h"
#include "sdlwin/layer/Utf8.h"
#include "sdlwin/layer/Video.h"
#include "sdlwin/win32/BoxText.h"
#include "sdlwin/win32/MessageQueue.h"

using namespace sdlwin;

namespace {

// Windows' caption for a box given none.
constexpr const wchar_t* defaultCaption = L"Error";

// One line, the caption and the text's first line: lines after it (a reason the program
// gives in the box) are ones the program says on stderr itself, before its boxes, and are
// not said twice. A closed stderr costs only this line (SIGPIPE is ignored from main).
void writeLine(const std::string& caption, const std::string& text) {
    const std::string line = caption + ": " + text.substr(0, text.find('\n')) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

// The width of the screen the box comes up on: the owner's, else the first.
int screenWidthFor(HWND__* ownerWindow) {
    const int display = ownerWindow != nullptr ? SDL_GetWindowDisplayIndex(ownerWindow->sdl) : 0;
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return 0;
    return bounds.w;
}

// Waits until the user dismisses it; false when SDL could not show it.
bool showBox(HWND owner, const std::string& caption, const std::wstring& wideText) {
    const SDL_MessageBoxButtonData ok{
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK,
        "OK"};
    HWND__* ownerWindow = liveWindow(owner);
    const std::string text =
        toUtf8(wrapToColumns(wideText, boxColumnsFor(screenWidthFor(ownerWindow))));
    SDL_MessageBoxData box{};
    box.flags = 0;
    box.window = ownerWindow != nullptr ? ownerWindow->sdl : nullptr;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = 1;
    box.buttons = &ok;
    int pressed = 0;
    // Up before the quit is looked for, so a quit posted in between still ends it.
    process::boxShown(true);
    // As Windows' modal loop, a box meets a waiting WM_QUIT first and ends at once.
    const bool shown = queue::quitWaiting() || SDL_ShowMessageBox(&box, &pressed) == 0;
    process::boxShown(false);
    // A box ended by a quit is no failure of SDL's.
    if (!shown && !queue::quitWaiting()) {
        video::reportFailure("SDL_ShowMessageBox");
        return false;
    }
    return true;
}

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT /*type*/) {
    if (callFails("MessageBoxW")) {
        return 0;
    }
    const std::wstring wideText = text != nullptr ? text : L"";
    const std::wstring wideCaption = caption != nullptr ? caption : defaultCaption;
    const bool onlyNoted =
        hooks.boxTaken != nullptr && hooks.boxTaken(owner, wideText, wideCaption);

    const std::string utf8Caption = toUtf8(wideCaption);
    const std::string utf8Text = toUtf8(wideText);
    writeLine(utf8Caption, utf8Text);
    if (onlyNoted || !video::open()) {
        return IDOK;
    }
    return showBox(owner, utf8Caption, wideText) ? IDOK : 0;
}
