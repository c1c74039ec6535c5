// GetProcessTimes of the process itself: its CPU time so far, in FILETIME's 100-ns units.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "tests/platform/LayerSession.h"

namespace {

using namespace layer_test;
using ProcessTimes = LayerSession;

// Makes GetProcessTimes fail, takes a reading, then burns CPU until a later reading is larger.
// This helper joins the halves of a FILETIME into one count, so that kernel and user times can be
// added and compared: high 1 and low 5 give 4294967301.
std::int64_t units(const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime);
}

TEST_F(ProcessTimes, GrowWithTheWorkDone) {
    // Starting from 1 means that the zeros expected for both after the successful call must have
    // been written by a call.
    FILETIME creation = {1, 1};
    FILETIME exit = {1, 1};
    FILETIME kernel = {};
    FILETIME user = {};
    probe::failCall("GetProcessTimes", 1);
    EXPECT_FALSE(GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user));
    EXPECT_FALSE(GetProcessTimes(nullptr, &creation, &exit, &kernel, &user));
    EXPECT_FALSE(GetProcessTimes(GetCurrentProcess(), &creation, &exit, nullptr, &user));

    ASSERT_TRUE(GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user));
    EXPECT_EQ(units(creation), 0);
    EXPECT_EQ(units(exit), 0);
    const std::int64_t before = units(kernel) + units(user);

    // Work until the CPU clock moves on, for at most 10 s of wall time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Volatile, so that the compiler has to keep the additions that use up the CPU time.
    volatile std::uint64_t sink = 0;
    std::int64_t after = before;
    while (after <= before && std::chrono::steady_clock::now() < deadline) {
        for (int i = 0; i < 1'000'000; ++i) sink = sink + static_cast<std::uint64_t>(i);
        ASSERT_TRUE(GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user));
        after = units(kernel) + units(user);
    }
    // This fails if the deadline ended the loop before the CPU time had grown.
    EXPECT_GT(after, before);
}

}  // namespace
