// Injected faults: a named call failing on its n-th use, entry points the driver lacks.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace probe::faults {

// Counts one use of a call, first running what a test asked for at that use; true when the
// probe marked this use to fail.
bool failsNow(std::string_view function);

bool entryPointMissing(std::string_view name);

// Throws std::invalid_argument for a call that cannot fail or an n below 1,
// so a mistyped name in a test does not pass silently.
void failOnUse(const std::string& function, int nthUse);
void markMissing(const std::string& name);
// Runs action once, at that use of the call, before it decides; the same checks as above.
void actOnUse(const std::string& function, int nthUse, std::function<void()> action);

// Forgets every fault and every use count.
void clear();

}  // namespace probe::faults
