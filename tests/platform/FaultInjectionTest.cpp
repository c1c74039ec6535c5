// Injected faults: exactly the n-th use of the named call fails, and nothing else.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "tests/platform/LayerSession.h"

namespace {

using namespace layer_test;
using FaultInjection = LayerSession;

// Arms faults with probe::failCall, which takes a call's name and the number of the use that is to
// fail, then makes the calls and checks which of them fail. Uses are counted from probe::reset, so
// a call made during set-up after the reset counts too.
TEST_F(FaultInjection, OnlyTheNthUseOfTheNamedCallFails) {
    // The lambdas hold this by reference, so they see the window that the current round of the
    // loop creates.
    HWND window = nullptr;
    struct Case {
        const char* function;
        int failingUse;
        std::function<bool()> succeeds;
    };
    const Case cases[] = {
        {"GetDC", 2, [&window] { return GetDC(window) != nullptr; }},
        {"SetForegroundWindow", 1, [&window] { return SetForegroundWindow(window) == TRUE; }},
        {"GetSystemMetrics", 3, [] { return GetSystemMetrics(SM_CXSCREEN) != 0; }},
        {"LoadIconW", 4, [] { return LoadIconW(nullptr, IDI_WINLOGO) != nullptr; }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.function);
        probe::reset();  // uses are counted from here
        const WNDCLASSEXW windowClass = testClass();
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
        window = createTestWindow();
        ASSERT_NE(window, nullptr);
        probe::failCall(tc.function, tc.failingUse);
        probe::failCall("ReleaseDC", 1);  // another call's fault changes nothing here
        // Four uses reach the highest failing use in the table. For GetDC with 2 the results are
        // true, false, true, true.
        for (int use = 1; use <= 4; ++use) {
            EXPECT_EQ(tc.succeeds(), use != tc.failingUse) << "use " << use;
        }
    }
}

TEST_F(FaultInjection, AFailedCallDoesNothing) {
    probe::failCall("CreateWindowExW", 1);
    EXPECT_EQ(createTestWindow(), nullptr);
    EXPECT_TRUE(probe::windows().empty());
    probe::failCall("wglGetProcAddress", 1);
    EXPECT_EQ(wglGetProcAddress("glUseProgram"), nullptr);
    // The failed fetch returns null, yet the probe still lists the name asked for.
    EXPECT_EQ(probe::fetchedNames(), std::vector<std::string>{"glUseProgram"});
}

TEST_F(FaultInjection, NamesOfCallsThatCannotFailAreRefused) {
    // The name must match in full: without its W suffix it is unknown.
    EXPECT_THROW(probe::failCall("CreateWindowEx", 1), std::invalid_argument);
    EXPECT_THROW(probe::failCall("PostQuitMessage", 1), std::invalid_argument);
    EXPECT_THROW(probe::failCall("GetDC", 0), std::invalid_argument);
}

}  // namespace
