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

// Uses are counted under the function's name, while the faults wait as pairs of a name and a use
// number, so one function may have several failing uses. The transparent comparators let the map
// of uses and the set of missing names be searched with a string_view, without building a string
// first.
struct FaultState {
    std::map<std::string, int, std::less<>> uses;
    std::set<std::pair<std::string, int>, std::less<>> failingUses;
    std::set<std::string, std::less<>> missingEntryPoints;
};

// Built on first call, so it is ready even when a hook runs during the static initialisation of
// another source file.
FaultState& state() {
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
    // Raised before the lookup, so the first use is number 1. After failOnUse("GetDC", 2) the
    // first call looks up ("GetDC", 1) and passes, the second finds its pair and fails, and the
    // third passes again.
    ++use->second;
    return faults.failingUses.count(std::make_pair(use->first, use->second)) != 0;
}

bool entryPointMissing(std::string_view name) {
    return state().missingEntryPoints.count(name) != 0;
}

// Uses already counted are not forgotten here: if the function has run twice since the last clear,
// only a mark of 3 or more can still fire.
void failOnUse(const std::string& function, int nthUse) {
    if (std::find(std::begin(failableCalls), std::end(failableCalls), function) ==
        std::end(failableCalls)) {
        throw std::invalid_argument("probe::failCall: " + function +
                                    " is not a call the platform layer can fail");
    }
    if (nthUse < 1) {
        throw std::invalid_argument("probe::failCall: uses are counted from 1");
    }
    state().failingUses.emplace(function, nthUse);
}

void markMissing(const std::string& name) {
    state().missingEntryPoints.insert(name);
}

void clear() {
    state() = FaultState{};
}

}  // namespace probe::faults
