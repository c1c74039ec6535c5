// SDL shows an X11 message box from a forked child. Windows' boxes belong to
// the program's process and go with it; so does this child.
#include "sdlwin/layer/ChildProcesses.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace sdlwin::process {

namespace {

pid_t programPid = 0;

void dieWithTheProgram() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // NOTE: the program may have ended between the fork and the line above.
    if (getppid() != programPid) _exit(1);
}

}  // namespace

void ownEveryChild() {
    programPid = getpid();
    pthread_atfork(nullptr, nullptr, dieWithTheProgram);
}

}  // namespace sdlwin::process
