// Ending when the system asks: a console closed or Ctrl+C, a log-off or a shutdown (on Linux
// SIGINT, SIGHUP and SIGTERM), whatever is loading. Each ends the run as Escape does.
#pragma once

// From here on such a request posts WM_QUIT to the calling thread, the one that runs
// the frame loop: the loop ends on it, a message box up goes (its modal loop ends on
// WM_QUIT and leaves it queued, so the boxes after it go as well) and the teardown runs.
// A model being loaded then stops at its next check (platform/EndRequest.h) and its
// failure shows no box.
void endOnSystemRequests();
