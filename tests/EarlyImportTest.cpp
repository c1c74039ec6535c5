// A model file named on the command line is read on a thread of its own while the windows
// are made: the scene shows what that thread read; a failure is still told after the windows,
// with the same boxes; ending the run during the read ends it with the thread joined; the
// program's own cube is read where it always was.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/EndRequest.h"
#include "tests/support/ExpectedBoxes.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ObjGrid.h"
#include "tests/support/ProgramTest.h"
#include "tests/support/ScratchDir.h"

using namespace testing_support;

namespace {

using testing_support::PrintTo;

// The second window made is the run's own (the first carries the throw-away context).
constexpr int runWindow = 2;

class EarlyImportRun : public CommandLineRun {
protected:
    void SetUp() override {
        CommandLineRun::SetUp();
        ASSERT_FALSE(scratch.path().empty());
    }
    void TearDown() override {
        endRequest::asked.store(false);
        CommandLineRun::TearDown();
    }

    static int runWith(const std::string& arguments) {
        return CommandLineRun::runWith(std::wstring(arguments.begin(), arguments.end()));
    }

    // A square of one colour facing the viewer, as an OBJ with its material.
    std::string square(const char* name, const char* diffuse) {
        const std::string base = scratch.path() / name;
        writeSquare(base + ".obj", name, diffuse);
        return base + ".obj";
    }
    void writeSquare(const std::string& obj, const char* material, const char* diffuse) {
        std::ofstream(scratch.path() / (std::string(material) + ".mtl"))
            << "newmtl " << material << "\nKd " << diffuse << "\n";
        std::ofstream(obj, std::ios::binary | std::ios::trunc)
            << "mtllib " << material << ".mtl\nusemtl " << material << "\n"
            << "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nf 1 2 3 4\n";
    }

    std::string file(const char* name, const std::string& content) {
        const std::string path = scratch.path() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // A grid without normals, large enough that its read and its finishing take a while.
    std::string grid() {
        const std::string path = scratch.path() / "grid.obj";
        writeObjGrid(path, 400);
        return path;
    }

    ScratchDir scratch{"torvex-early-import"};
};

// Waits, with a bound, for every load under way to be done; false if one still is.
bool loadsFinish() {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (endRequest::loadIsUnderWay() && std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !endRequest::loadIsUnderWay();
}

// Pixels of one colour well above the other two: channel 0 red, 2 blue.
std::size_t pixelsOf(const probe::Frame& frame, int channel) {
    std::size_t count = 0;
    for (std::size_t p = 0; p + 3 < frame.rgba.size(); p += 4) {
        const int value = frame.rgba[p + channel];
        const int other = frame.rgba[p + (channel == 0 ? 2 : 0)];
        count += value > 100 && value > 3 * frame.rgba[p + 1] && value > 3 * other;
    }
    return count;
}

}  // namespace

// As the run's window is made the read comes to its end (waited for there, with a bound), and
// the file is then written over with a blue square. The red one is shown: the scene took what
// was read before the window, and did not read the file again once the window was there.
TEST_F(EarlyImportRun, TheModelIsReadWhileTheWindowIsMadeAndShown) {
    const std::string red = square("red", "0.9 0.05 0.05");
    bool readBefore = false;
    probe::atCall("CreateWindowExW", runWindow, [&] {
        readBefore = loadsFinish();
        writeSquare(red, "blue", "0.05 0.05 0.9");
    });
    probe::captureFrames(true);
    probe::Frame shown;
    probe::afterSwaps(3, [&] {
        shown = probe::lastFrame();
        probe::pressKey(VK_ESCAPE);
    });
    EXPECT_EQ(runWith("--windowed=320x240 " + red), 0);
    EXPECT_TRUE(readBefore);
    EXPECT_GT(pixelsOf(shown, 0), 320u * 240u / 8);
    EXPECT_EQ(pixelsOf(shown, 2), 0u);
    const std::vector<probe::WindowRecord> windows = probe::windows();
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(windows.back().title, L"Torvex - red.obj");
    EXPECT_TRUE(probe::messageBoxes().empty());
    expectDesktopRestored();
}

// The program's own cube (no options) is read once the window is there, as it always was.
TEST_F(EarlyImportRun, TheProgramsOwnCubeIsReadAfterTheWindow) {
    bool underWay = true;
    probe::atCall("CreateWindowExW", runWindow, [&] { underWay = endRequest::loadIsUnderWay(); });
    probe::afterSwaps(2, [] { probe::pressKey(VK_ESCAPE); });
    EXPECT_EQ(runWith(""), 0);
    EXPECT_FALSE(underWay);
    EXPECT_TRUE(probe::messageBoxes().empty());
    expectDesktopRestored();
}

namespace {

struct BrokenStart {
    const char* name;
    const char* inject;  // the call that fails at the run's window, or null
    int use;
    std::vector<ExpectedBox> boxes;  // null text: the model's box with its reason line
    bool modelLine;                  // the reason line on stderr
};

const BrokenStart brokenStarts[] = {
    // Told once the windows are made, on the run's window, with its reason.
    {"ModelRefused", nullptr, 0, {{L"", L"Error", Owner::fullScreenWindow}}, true},
    // A start that fails first says only that: the model's read is never told of.
    {"WindowNotCreated",
     "CreateWindowExW",
     runWindow,
     {{windowFailed, L"Error", Owner::none}},
     false},
    {"ContextNotCreated",
     "wglCreateContextAttribsARB",
     1,
     {{openGlFailed, L"Error", Owner::fullScreenWindow},
      {windowFailed, L"Error", Owner::fullScreenWindow}},
     false},
};

class EarlyImportFailure : public EarlyImportRun,
                           public testing::WithParamInterface<BrokenStart> {};

}  // namespace

TEST_P(EarlyImportFailure, ShowsTheBoxesOfTheStartInTheirOrder) {
    const BrokenStart& broken = GetParam();
    const std::string model = file("bad.glb", "not a binary glTF at all");
    if (broken.inject) probe::failCall(broken.inject, broken.use);
    testing::internal::CaptureStderr();
    EXPECT_EQ(runWith(model), 0);
    const std::string errors = testing::internal::GetCapturedStderr();

    const std::string reason = "torvex: " + model + ": ";
    std::vector<ExpectedBox> boxes = broken.boxes;
    if (broken.modelLine) {
        ASSERT_EQ(errors.find(reason), 0u) << errors;
        const std::string line = errors.substr(0, errors.find('\n'));
        boxes[0].text = std::wstring(modelFailed) + L"\n" + std::wstring(line.begin(), line.end());
    } else {
        EXPECT_EQ(errors.find(reason), std::string::npos) << errors;
    }
    expectBoxes(boxes);
    EXPECT_FALSE(endRequest::loadIsUnderWay());
    expectDesktopRestored();
}

INSTANTIATE_TEST_SUITE_P(EachStart, EarlyImportFailure, testing::ValuesIn(brokenStarts), caseName);

// Asked to end (the flag a signal sets; its quit message is left out, as the run never reaches
// the loop that would take it and the thread's queue outlives the run) while the window is
// made and the grid is read: the run ends with the load's one line and no box, the reading
// thread done.
TEST_F(EarlyImportRun, EndingTheRunDuringTheReadEndsItWithTheThreadJoined) {
    const std::string path = grid();
    bool underWay = false;
    probe::atCall("CreateWindowExW", runWindow, [&] {
        underWay = endRequest::loadIsUnderWay();
        endRequest::ask();
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(runWith("--windowed=320x240 " + path), 0);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(underWay);
    EXPECT_EQ(errors, "torvex: " + path + ": " + endRequest::reason + "\n");
    EXPECT_TRUE(probe::messageBoxes().empty());
    EXPECT_FALSE(endRequest::loadIsUnderWay());
    expectDesktopRestored();
}
