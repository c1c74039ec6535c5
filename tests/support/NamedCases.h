// Cases of parameterised tests that carry a `name`: each instance is named and printed by it.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

namespace testing_support {

// INSTANTIATE_TEST_SUITE_P's last argument.
inline constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };

// Found for a case through `using testing_support::PrintTo;` in the case's own namespace.
// Without it gtest prints the case's bytes, pointers and all, and the test's full name would
// change from build to build.
template <typename Case>
requires requires(const Case& testCase) {
    std::declval<std::ostream&>() << testCase.name;
}
void PrintTo(const Case& testCase, std::ostream* out) {
    *out << testCase.name;
}

}  // namespace testing_support
