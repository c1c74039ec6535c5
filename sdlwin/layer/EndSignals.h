// The signals that ask a Linux program to end, delivered as Windows delivers a console's
// close, log-off or Ctrl+C: to the handler the program registered, on a thread of its own.
#pragma once

namespace sdlwin::process {

// Blocks SIGINT, SIGHUP and SIGTERM in every thread (so call it before any thread
// starts) and waits for them on a thread of the layer's own. SIGINT is CTRL_C_EVENT,
// SIGHUP (the terminal went away) CTRL_CLOSE_EVENT, SIGTERM CTRL_SHUTDOWN_EVENT. With
// no handler registered, or once the handler of a close or shutdown returns, the
// signal ends the process as it would have without the layer.
void watchEndSignals();

// The thread the program makes its windows on, the one a thread message can go to.
bool isProgramThread(unsigned thread);
// Where main did not name that thread (a test's own main), the first to open the
// display is it.
void noteWindowThread();

// The message box on screen goes when a quit is posted to the program's thread: SDL
// shows it from a child process and waits for it, so that child is ended.
void boxShown(bool showing);
// Ends the box on screen, waiting for it to go (2 s at most).
void endBoxes();

}  // namespace sdlwin::process
