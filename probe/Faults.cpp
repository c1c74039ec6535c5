// Injected faults and the per-call use counts they are keyed on.
#include "probe/Faults.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace probe::faults {

namespace {

// Every call whose result can report a failure.
constexpr std::string_view failableCalls[] = {
    "GetModuleHandleW",
    "LoadIconW",
    "LoadCursorW",
    "GetStockObject",
    "RegisterClassExW",
    "UnregisterClassW",
    "CreateWindowExW",
    "AdjustWindowRectEx",
    "GetClientRect",
    "DestroyWindow",
    "SetForegroundWindow",
    "SetFocus",
    "GetSystemMetrics",
    "ChangeDisplaySettingsW",
    "GetProcessTimes",
    "MessageBoxW",
    "GetDC",
    "ReleaseDC",
    "SetPixelFormat",
    "SwapBuffers",
    "wglCreateContext",
    "wglMakeCurrent",
    "wglDeleteContext",
    "wglGetProcAddress",
    "wglChoosePixelFormatARB",
    "wglCreateContextAttribsARB",
    "wglSwapIntervalEXT",
};

// Pairs join a call's name to its use number, counted from 1, so one call can be marked at several
// separate uses.
struct FaultState {
    std::map<std::string, int, std::less<>> uses;
    std::set<std::pair<std::string, int>, std::less<>> failingUses;
    std::set<std::string, std::less<>> missingEntryPoints;
    std::map<std::pair<std::string, int>, std::function<void()>, std::less<>> actions;
};

FaultState& state() {
    // Built on first call, so it is ready even for a caller that runs during static
    // initialisation.
    static FaultState faults;
    return faults;
}

}  // namespace

bool failsNow(std::string_view function) {
    FaultState& faults = state();
    auto use = faults.uses.find(function);
    if (use == faults.uses.end()) {
        use = faults.uses.emplace(std::string(function), 0).first;
    }
    // Counting comes before the lookups, so the first call is use 1: after failOnUse("GetDC", 2)
    // the first GetDC passes and the second fails.
    ++use->second;
    // The key holds copies, so it stays valid even if the action below calls clear() and empties
    // the maps.
    const auto key = std::make_pair(use->first, use->second);
    if (const auto act = faults.actions.find(key); act != faults.actions.end()) {
        // Moved out and erased before it runs, so it fires once and may itself set or clear faults
        // without destroying the function being executed.
        const std::function<void()> action = std::move(act->second);
        faults.actions.erase(act);
        action();
    }
    // Looked up after the action, so a mark the action adds or clears for this very use still
    // counts.
    return faults.failingUses.count(key) != 0;
}

bool entryPointMissing(std::string_view name) {
    return state().missingEntryPoints.count(name) != 0;
}

namespace {

void checkUse(const char* asker, const std::string& function, int nthUse) {
    if (std::find(std::begin(failableCalls), std::end(failableCalls), function) ==
        std::end(failableCalls)) {
        throw std::invalid_argument(std::string(asker) + ": " + function +
                                    " is not a call the platform layer can fail");
    }
    if (nthUse < 1) {
        throw std::invalid_argument(std::string(asker) + ": uses are counted from 1");
    }
}

}  // namespace

void failOnUse(const std::string& function, int nthUse) {
    checkUse("probe::failCall", function, nthUse);
    // The number counts from the last clear(), not from here: once three uses have passed, marking
    // use 2 has no effect.
    state().failingUses.emplace(function, nthUse);
}

void actOnUse(const std::string& function, int nthUse, std::function<void()> action) {
    checkUse("probe::atCall", function, nthUse);
    // A second action for the same use replaces the first.
    state().actions[std::make_pair(function, nthUse)] = std::move(action);
}

void markMissing(const std::string& name) {
    state().missingEntryPoints.insert(name);
}

void clear() {
    // Counts go along with the marks, so the next use of each call is number 1 again.
    state() = FaultState{};
}

}  // namespace probe::faults
