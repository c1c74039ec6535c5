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

// How many loads are under way. A load on the loop's thread leaves that thread's windows
// unanswered while it reads; what answers for them (the session's end on Windows) asks it
// to end instead of waiting.
inline std::atomic<int> loadsUnderWay{0};

// Counts a load for as long as it lives.
class LoadUnderWay {
public:
    LoadUnderWay() { loadsUnderWay.fetch_add(1); }
    ~LoadUnderWay() { loadsUnderWay.fetch_sub(1); }
    LoadUnderWay(const LoadUnderWay&) = delete;
    LoadUnderWay& operator=(const LoadUnderWay&) = delete;
};

inline bool loadIsUnderWay() {
    return loadsUnderWay.load() > 0;
}

}  // namespace endRequest
