// Whether the run was asked to end (a signal, the console closed, the session ending): set by
// the handler of those requests on its own thread, read by the long work of a load, which
// stops at its next check so that the teardown comes within a second whatever is loading.
#pragma once

#include <atomic>

namespace endRequest {

// Why a load that stopped for it failed.
inline constexpr const char* reason = "the run was asked to end";

// Lock-free, so a signal's handler may set it; never cleared by the program.
inline std::atomic<bool> asked{false};
static_assert(std::atomic<bool>::is_always_lock_free);

inline void ask() {
    asked.store(true);
}
// Cheap enough for a loop's check every few thousand items.
inline bool wasAsked() {
    return asked.load(std::memory_order_relaxed);
}

}  // namespace endRequest
