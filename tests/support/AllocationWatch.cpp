// The watch on nothrow storage requests: the replaced nothrow operators new and what they saw.
#include "tests/support/AllocationWatch.h"

#include <algorithm>
#include <mutex>
#include <new>

// The bounds of this binary's code, from the linker. The program, its platform layer and
// the tests or the fuzz target are linked in; the system's libraries are not, and the GL
// driver asks for its own storage through the same operators (its shader compiler, hundreds
// of times a start).
extern "C" const char __executable_start;
extern "C" const char etext;

namespace {

struct WatchState {
    std::mutex mutex;
    std::vector<allocationWatch::Request> seen;
    std::size_t untilRefusal = 0;  // requests left up to and including the refused one
};

// Never destroyed: a library may still ask for storage while the process exits.
WatchState& watch() {
    static WatchState* const state = new WatchState;
    return *state;
}

bool madeByOwnCode(const void* caller) {
    const char* const address = static_cast<const char*>(caller);
    return address >= &__executable_start && address < &etext;
}

// Records a request of our own code; false when it is the one to refuse. The record's own
// storage comes from the throwing operator new, which is not watched.
bool admit(const void* caller, std::size_t size, bool array) {
    if (!madeByOwnCode(caller)) return true;
    WatchState& state = watch();
    const std::lock_guard<std::mutex> lock(state.mutex);
    const bool refused = state.untilRefusal != 0 && --state.untilRefusal == 0;
    state.seen.push_back({size, array, refused});
    return !refused;
}

}  // namespace

// Both behave exactly as the library's own (forwarding to the throwing form, so every
// delete still pairs with it, under the sanitizers too) unless the request is refused.
// Never inlined, so the return address is the caller's.
__attribute__((noinline)) void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (!admit(__builtin_return_address(0), size, false)) return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

__attribute__((noinline)) void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (!admit(__builtin_return_address(0), size, true)) return nullptr;
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

namespace allocationWatch {

void reset() {
    WatchState& state = watch();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.seen.clear();
    state.untilRefusal = 0;
}

std::vector<Request> seen() {
    WatchState& state = watch();
    const std::lock_guard<std::mutex> lock(state.mutex);
    return state.seen;
}

std::size_t requests() {
    return seen().size();
}

std::size_t largestRequest() {
    std::size_t largest = 0;
    for (const Request& request : seen()) largest = std::max(largest, request.bytes);
    return largest;
}

void failNthNothrow(std::size_t n) {
    WatchState& state = watch();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.untilRefusal = n;
}

}  // namespace allocationWatch
