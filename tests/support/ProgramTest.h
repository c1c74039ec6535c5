// The fixture of tests that run the program through the probe, and what the run must leave.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "platform/win32.h"
#include "probe/Probe.h"

namespace testing_support {

// Each test starts on a probe with no records and no faults, which records message boxes
// instead of showing them, and leaves nothing of its own behind for the next.
class ProgramTest : public testing::Test {
protected:
    void SetUp() override { probe::reset(); }
    void TearDown() override { probe::reset(); }
};

// The program from its entry, as the runtime starts it.
inline int runProgram() {
    char commandLine[] = "";
    return WinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
}

// Tests that run the program with arguments of their own. The command line is a fact of the
// process, which the probe's reset keeps: each test puts back the one it found.
class CommandLineRun : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        startLine = GetCommandLineW();
    }
    void TearDown() override {
        probe::setCommandLine(startLine);
        ProgramTest::TearDown();
    }

    static int runWith(const std::wstring& arguments) {
        probe::setCommandLine(L"torvex " + arguments);
        return runProgram();
    }
    // The caption of the last window the run made; empty where it made none.
    static std::wstring lastTitle() {
        const std::vector<probe::WindowRecord> windows = probe::windows();
        return windows.empty() ? L"" : windows.back().title;
    }

private:
    std::wstring startLine;
};

// What the user gets back after the program ends, however it ended: the desktop as it was,
// and nothing of the program's left alive, down to its GL objects when its last context
// stopped being current (a start that fails before any context leaves that record empty).
inline void expectDesktopRestored() {
    EXPECT_FALSE(probe::displayMode().changed);
    EXPECT_GE(probe::cursorCounter(), 0);
    EXPECT_EQ(probe::liveWindowCount(), 0);
    EXPECT_EQ(probe::liveClassCount(), 0);
    EXPECT_EQ(probe::liveContextCount(), 0);
    EXPECT_EQ(probe::currentContext(), nullptr);
    EXPECT_EQ(appHandle, nullptr);
    EXPECT_EQ(probe::glObjectsAliveAtRelease(), std::vector<std::string>{});
}

}  // namespace testing_support
