// The Linux process entry: hands over to WinMain as the Windows runtime does.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <signal.h>

#include "platform/win32.h"
#include "sdlwin/layer/ChildProcesses.h"
#include "sdlwin/layer/EndSignals.h"
#include "sdlwin/layer/Video.h"
#include "sdlwin/win32/CommandLine.h"
#include "sdlwin/win32/StandardStreams.h"

int main(int argc, char** argv) {
    // A closed stderr must cost only the line written to it, never the box
    // that follows or the teardown: Windows has no such signal.
    signal(SIGPIPE, SIG_IGN);
    // Before any thread starts, so that every thread leaves the end signals to the layer's.
    sdlwin::process::watchEndSignals();
    sdlwin::process::holdMissingStreams();
    sdlwin::process::ownEveryChild();
    // Video starts on first need, with these same hints; setting them here
    // covers anything SDL reads before that.
    sdlwin::video::setHints();
    // The program reads its arguments as Windows gives them, through
    // GetCommandLineW; lpCmdLine goes unread and is left empty.
    sdlwin::process::setArguments(argc, argv);
    char commandLine[] = "";
    const int exitCode = WinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    SDL_Quit();
    return exitCode;
}
