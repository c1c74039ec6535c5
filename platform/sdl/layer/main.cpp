// The Linux process entry: hands over to WinMain as the Windows runtime does.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "platform/sdl/layer/Video.h"
#include "platform/sdl/win32/Process.h"
#include "platform/win32.h"

namespace {

pid_t programPid = 0;

// SDL shows an X11 message box from a forked child. Windows' boxes belong to
// the program's process and go with it; so does this child, however the
// program ends, a SIGKILL included.
void dieWithTheProgram() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // NOTE: the program may have ended between the fork and the line above.
    if (getppid() != programPid) _exit(1);
}

void ownEveryChild() {
    programPid = getpid();
    pthread_atfork(nullptr, nullptr, dieWithTheProgram);
}

}  // namespace

int main(int argc, char** argv) {
    // A closed stderr must cost only the line written to it, never the box
    // that follows or the teardown: Windows has no such signal.
    signal(SIGPIPE, SIG_IGN);
    sdlwin::process::holdMissingStreams();
    ownEveryChild();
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
