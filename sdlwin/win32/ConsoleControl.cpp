// SetConsoleCtrlHandler over the end signals, and the one thread message the program
// posts from another thread: WM_QUIT for the thread that makes windows.
#include <SDL.h>
#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32.h"
#include "sdlwin/layer/EndSignals.h"
#include "sdlwin/win32/MessageQueue.h"

namespace sdlwin::process {

namespace {

// Written by the signal thread, read by the program's: atomics, outside the layer's
// one-thread record.
std::atomic<PHANDLER_ROUTINE> consoleHandler{nullptr};
std::atomic<bool> boxUp{false};
pid_t programPid = 0;
// Read by any thread posting to the program's.
std::atomic<DWORD> programThread{0};

sigset_t endSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    sigaddset(&signals, SIGTERM);
    return signals;
}

DWORD consoleEventOf(int signal) {
    switch (signal) {
        case SIGINT:
            return CTRL_C_EVENT;
        case SIGHUP:
            return CTRL_CLOSE_EVENT;
        default:
            return CTRL_SHUTDOWN_EVENT;
    }
}

// The signal's own default action: the process ends as if the layer had never
// caught it.
[[noreturn]] void endAsUncaught(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void* waitForEndSignals(void*) {
    const sigset_t signals = endSignals();
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0) continue;
        const PHANDLER_ROUTINE handler = consoleHandler.load();
        const DWORD event = consoleEventOf(signal);
        if (handler == nullptr || handler(event) == FALSE) endAsUncaught(signal);
        // Windows ends the process once a close or shutdown has been handled.
        if (event != CTRL_C_EVENT) endAsUncaught(signal);
    }
}

// The program's children: SDL's box processes, the only ones it forks.
void killChildren() {
    DIR* processes = opendir("/proc");
    if (processes == nullptr) return;
    while (const dirent* entry = readdir(processes)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
        std::FILE* stat = std::fopen(path, "r");
        if (stat == nullptr) continue;
        char text[512] = {};
        const std::size_t got = std::fread(text, 1, sizeof text - 1, stat);
        std::fclose(stat);
        // "pid (name) state ppid ...": the name may hold anything, so read after its last ')'.
        const char* close = std::strrchr(text, ')');
        int parent = 0;
        if (got > 0 && close != nullptr && std::sscanf(close + 1, " %*c %d", &parent) == 1 &&
            parent == programPid) {
            kill(pid, SIGKILL);
        }
    }
    closedir(processes);
}

}  // namespace

bool isProgramThread(unsigned thread) {
    const DWORD program = programThread.load();
    return thread == program || (program == 0 && thread == GetCurrentThreadId());
}

void noteWindowThread() {
    DWORD none = 0;
    programThread.compare_exchange_strong(none, GetCurrentThreadId());
}

void watchEndSignals() {
    programPid = getpid();
    programThread.store(GetCurrentThreadId());
    const sigset_t signals = endSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // The layer answers these signals; SDL would turn two of them into a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, waitForEndSignals, nullptr) != 0) {
        // No thread to answer them: they end the program as they always did.
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    }
    pthread_attr_destroy(&attributes);
}

void boxShown(bool showing) {
    boxUp.store(showing);
}

void endBoxes() {
    // A box being put up as the quit came has no process yet: keep at it while one is up.
    for (int tries = 0; boxUp.load() && tries < 400; ++tries) {
        killChildren();
        usleep(5000);
    }
}

}  // namespace sdlwin::process

using namespace sdlwin;

BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add) {
    if (handler == nullptr) return FALSE;
    if (add) {
        process::consoleHandler.store(handler);
        return TRUE;
    }
    PHANDLER_ROUTINE expected = handler;
    return process::consoleHandler.compare_exchange_strong(expected, nullptr) ? TRUE : FALSE;
}

DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(gettid());
}

BOOL PostThreadMessageW(DWORD thread, UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_QUIT || !process::isProgramThread(thread)) return FALSE;
    queue::postThreadQuit(static_cast<int>(wParam));
    process::endBoxes();
    return TRUE;
}
