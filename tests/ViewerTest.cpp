// The program as a viewer, from its entry through the probe: a file dropped on the window
// replaces the model or says why it could not, a paused or minimised run draws nothing,
// and full screen comes and goes with the display mode.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ProgramTest.h"
#include "tests/support/ScratchDir.h"

using namespace testing_support;

namespace {

class ViewerRun : public CommandLineRun {
protected:
    void SetUp() override {
        CommandLineRun::SetUp();
        ASSERT_FALSE(scratch.path().empty());
        probe::captureFrames(true);
    }

    // A red square facing the viewer, as an OBJ with its material.
    std::string redSquare() {
        const auto folder = scratch.path();
        std::ofstream(folder / "red.mtl") << "newmtl red\nKd 0.9 0.05 0.05\n";
        std::ofstream(folder / "red.obj") << "mtllib red.mtl\nusemtl red\n"
                                             "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
                                             "f 1 2 3 4\n";
        return (folder / "red.obj").string();
    }

    std::string file(const char* name, const std::string& content) {
        const auto path = scratch.path() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    static std::wstring title() { return lastTitle(); }

    ScratchDir scratch{"torvex-viewer"};
};

// Pixels mostly red, as the square is: red well above green and blue.
std::size_t redPixels(const probe::Frame& frame) {
    std::size_t red = 0;
    for (std::size_t p = 0; p + 3 < frame.rgba.size(); p += 4) {
        red += frame.rgba[p] > 100 && frame.rgba[p] > 3 * frame.rgba[p + 1] &&
               frame.rgba[p] > 3 * frame.rgba[p + 2];
    }
    return red;
}

// Ends the run from outside, as a user closing the window would, a stretch after `begun`
// holds: for the checks that nothing is drawn meanwhile. It waits for `begun` with a bound,
// and no longer than the run, so a start too slow to get there still ends; SDL's queue takes
// events from any thread.
class CloseAfter {
public:
    CloseAfter(const std::atomic<bool>& begun, std::chrono::milliseconds stretch)
        : thread([this, &begun, stretch] {
              const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
              while (!begun && !runEnded && std::chrono::steady_clock::now() < bound) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
              if (runEnded) return;
              if (begun) std::this_thread::sleep_for(stretch);
              SDL_Event quit{};
              quit.type = SDL_QUIT;
              SDL_PushEvent(&quit);
          }) {}
    // After the run: a close still waiting for `begun` has nothing left to close.
    ~CloseAfter() {
        runEnded = true;
        thread.join();
    }

private:
    std::atomic<bool> runEnded{false};
    std::thread thread;
};

}  // namespace

TEST_F(ViewerRun, ADroppedModelReplacesTheCubeAndNamesItselfInTheCaption) {
    const std::string square = redSquare();
    probe::afterSwaps(3, [&] { probe::dropFiles({square}); });
    probe::Frame shown;
    std::wstring caption;
    probe::afterSwaps(8, [&] {
        shown = probe::lastFrame();
        caption = title();
        probe::pressKey(VK_ESCAPE);
    });
    EXPECT_EQ(runWith(L"--windowed=320x240"), 0);
    EXPECT_EQ(caption, L"Torvex - red.obj");
    // Framed afresh, the square fills a good share of the window.
    EXPECT_GT(redPixels(shown), 320u * 240u / 8);
    EXPECT_TRUE(probe::messageBoxes().empty());
    expectDesktopRestored();
}

// The background chosen on the command line is the one shown; a driver that cannot make the
// multisampled framebuffer costs a model one line on stderr, and no box: it is still drawn.
TEST_F(ViewerRun, TheChosenBackgroundShowsAndNoMultisamplingIsOneLine) {
    const std::string square = redSquare();
    probe::missingEntryPoint("glBlitFramebuffer");
    probe::Frame cube;
    probe::Frame shown;
    probe::afterSwaps(2, [&] {
        cube = probe::lastFrame();
        probe::dropFiles({square});
    });
    probe::afterSwaps(8, [&] {
        shown = probe::lastFrame();
        probe::pressKey(VK_ESCAPE);
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(runWith(L"--windowed=320x240 --bg-color=#1A2b3c"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "torvex: multisampling off: the OpenGL driver lacks glBlitFramebuffer\n");
    for (const probe::Frame* frame : {&cube, &shown}) {
        ASSERT_GE(frame->rgba.size(), 4u);
        EXPECT_EQ(std::vector<unsigned char>(frame->rgba.begin(), frame->rgba.begin() + 3),
                  (std::vector<unsigned char>{0x1a, 0x2b, 0x3c}));
    }
    EXPECT_GT(redPixels(shown), 320u * 240u / 8);
    EXPECT_TRUE(probe::messageBoxes().empty());
}

// Paused first, so the picture before and after the drop is the same one.
TEST_F(ViewerRun, AFileThatCannotBeOpenedLeavesThePictureAndSaysWhy) {
    struct Case {
        const char* name;
        std::string path;
        const wchar_t* arguments;
        bool box;  // full screen, where no caption shows
    };
    const Case cases[] = {
        {"missing", (scratch.path() / "missing.obj").string(), L"--windowed=320x240", false},
        {"not a glb", file("bad.glb", "not a binary glTF at all"), L"--windowed=320x240", false},
        {"full screen", (scratch.path() / "missing.obj").string(), L"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe::reset();
        probe::captureFrames(true);
        probe::Frame before;
        probe::Frame after;
        std::wstring caption;
        probe::afterSwaps(2, [] { probe::pressKey(VK_SPACE); });
        probe::afterSwaps(3, [&] {
            before = probe::lastFrame();
            probe::dropFiles({c.path});
        });
        probe::afterSwaps(4, [&] {
            after = probe::lastFrame();
            caption = title();
            probe::pressKey(VK_ESCAPE);
        });
        testing::internal::CaptureStderr();
        EXPECT_EQ(runWith(c.arguments), 0);
        const std::string errors = testing::internal::GetCapturedStderr();
        // One reason line, naming the file.
        const std::string reason = "torvex: " + c.path + ": ";
        EXPECT_EQ(errors.find(reason), 0u) << errors;
        EXPECT_EQ(errors.find(reason, 1), std::string::npos) << errors;
        EXPECT_TRUE(before.rgba == after.rgba) << "the picture changed";
        EXPECT_FALSE(before.rgba.empty());
        if (c.box) {
            ASSERT_EQ(probe::messageBoxes().size(), 1u);
            EXPECT_NE(probe::messageBoxes()[0].text.find(L"missing.obj"), std::wstring::npos)
                << std::string(probe::messageBoxes()[0].text.begin(),
                               probe::messageBoxes()[0].text.end());
        } else {
            EXPECT_TRUE(probe::messageBoxes().empty());
            EXPECT_EQ(caption.rfind(L"Torvex - ", 0), 0u);
            EXPECT_NE(caption.find(std::wstring(c.path.begin(), c.path.end())), std::wstring::npos)
                << std::string(caption.begin(), caption.end());
        }
        expectDesktopRestored();
    }
}

// Paused and untouched, or minimised, the loop waits: no frame is drawn until something
// changes, and the window's close still ends the run at once.
TEST_F(ViewerRun, PausedOrMinimisedDrawsNothing) {
    struct Case {
        const char* name;
        void (*action)();
    };
    const Case cases[] = {
        {"paused", [] { probe::pressKey(VK_SPACE); }},
        {"minimised", [] { probe::minimizeWindow(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe::reset();
        int swapsAtAction = 0;
        std::atomic<bool> acted{false};
        probe::afterSwaps(3, [&] {
            swapsAtAction = probe::swapCount();
            c.action();
            acted = true;
        });
        {
            CloseAfter close(acted, std::chrono::milliseconds(1200));
            EXPECT_EQ(runWith(L"--windowed=320x240"), 0);
        }
        // The close waited for the action: a run that ended before it checked nothing.
        ASSERT_TRUE(acted) << "the run ended before its third frame";
        // At most the frame that shows the pause and the repaints the window system asks for
        // (a busy machine delivers the window's exposures late, several at once); a loop
        // still drawing would have drawn dozens in that time.
        EXPECT_LE(probe::swapCount(), swapsAtAction + 6);
        expectDesktopRestored();
    }
}

// At each frame from the one after `swap`, until `done` holds or `bound` frames have
// passed: the window system carries out a switch in its own time.
void atFrameWhen(int swap, int bound, std::function<bool()> done, std::function<void()> then) {
    probe::afterSwaps(swap + 1, [=] {
        if (done() || bound <= 1) {
            then();
        } else {
            atFrameWhen(swap + 1, bound - 1, done, then);
        }
    });
}

TEST_F(ViewerRun, FullScreenComesAndGoesWithTheDisplayMode) {
    struct Seen {
        bool changed;
        bool fullscreen;
        int cursor;
        int width;
    };
    std::vector<Seen> seen;
    auto note = [&seen] {
        const probe::WindowRecord window = probe::windows().back();
        seen.push_back({probe::displayMode().changed, window.fullscreen, probe::cursorCounter(),
                        window.width});
    };
    auto toggle = [] {
        probe::pressKey(VK_F11);
        probe::releaseKey(VK_F11);
    };
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    constexpr int bound = 300;
    probe::afterSwaps(2, [&] {
        note();
        toggle();
        atFrameWhen(
            2, bound,
            [&] {
                const probe::WindowRecord window = probe::windows().back();
                return window.fullscreen && window.width == screenWidth;
            },
            [&] {
                note();
                toggle();
                atFrameWhen(
                    probe::swapCount(), bound,
                    [] {
                        const probe::WindowRecord window = probe::windows().back();
                        return !window.fullscreen && window.width == 400;
                    },
                    [&] {
                        note();
                        probe::pressKey(VK_ESCAPE);
                    });
            });
    });
    EXPECT_EQ(runWith(L"--windowed=400x300"), 0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].changed);
    EXPECT_FALSE(seen[0].fullscreen);
    EXPECT_EQ(seen[0].cursor, 0);
    EXPECT_TRUE(seen[1].changed);
    EXPECT_TRUE(seen[1].fullscreen);
    EXPECT_EQ(seen[1].cursor, -1);
    EXPECT_EQ(seen[1].width, screenWidth);
    EXPECT_FALSE(seen[2].changed);
    EXPECT_FALSE(seen[2].fullscreen);
    EXPECT_EQ(seen[2].cursor, 0);
    EXPECT_EQ(seen[2].width, 400);
    expectDesktopRestored();
    EXPECT_EQ(probe::cursorCounter(), 0);
}

// A run with options ends on Escape's press: one held from before the window came, which the
// window sees only repeating, does not end it.
TEST_F(ViewerRun, AnEscapeHeldFromBeforeTheWindowDoesNotEndTheRunItsPressDoes) {
    int swapsAtPress = 0;
    probe::afterSwaps(2, [] {
        probe::repeatHeldKey(VK_ESCAPE);
        probe::repeatHeldKey(VK_ESCAPE);
    });
    // Let go, then pressed once the release was seen: a press the window takes as one.
    probe::afterSwaps(12, [] { probe::releaseKey(VK_ESCAPE); });
    probe::afterSwaps(20, [&] {
        swapsAtPress = probe::swapCount();
        probe::pressKey(VK_ESCAPE);
    });
    // A run the press did not end is closed, so the test ends either way.
    bool closed = false;
    probe::afterSwaps(600, [&] {
        closed = true;
        probe::requestClose();
    });
    EXPECT_EQ(runWith(L"--windowed=320x240"), 0);
    EXPECT_GE(swapsAtPress, 20) << "the held Escape ended the run";
    EXPECT_FALSE(closed) << "the press of Escape did not end the run";
    expectDesktopRestored();
}

// --watch: a model that no longer reads leaves the one shown and says why once; the next
// export, its material changed, is shown.
TEST_F(ViewerRun, AWatchedModelIsReadAgainWhenItsFilesChange) {
    const std::string square = redSquare();
    const auto folder = scratch.path();
    probe::afterSwaps(3, [&] {
        std::ofstream(folder / "red.obj") << "mtllib red.mtl\nusemtl red\nv 0 0 0\nf 1 2 3\n";
    });
    // Each check a few frames apart, up to a bound: the watch reads once the files stood still.
    probe::Frame broken;
    probe::Frame edited;
    bool brokenSeen = false;
    bool editSeen = false;
    std::string told;
    for (int swap = 10; swap <= 1200; swap += 5) {
        probe::afterSwaps(swap, [&]() {
            if (editSeen) return;
            if (!brokenSeen) {
                told = testing::internal::GetCapturedStderr();
                testing::internal::CaptureStderr();
                if (told.empty()) return;
                brokenSeen = true;
                broken = probe::lastFrame();
                std::ofstream(folder / "red.mtl") << "newmtl red\nKd 0.05 0.05 0.9\n";
                std::ofstream(folder / "red.obj")
                    << "mtllib red.mtl\nusemtl red\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
                       "f 1 2 3 4\n";
                return;
            }
            const probe::Frame& frame = probe::lastFrame();
            if (redPixels(frame) > 0) return;
            editSeen = true;
            edited = frame;
            probe::pressKey(VK_ESCAPE);
        });
    }
    testing::internal::CaptureStderr();
    // Not turning, the square faces the viewer in every frame.
    EXPECT_EQ(runWith(L"--windowed=320x240 --no-turn --watch \"" +
                      std::wstring(square.begin(), square.end()) + L"\""),
              0);
    const std::string after = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(brokenSeen) << "no line for the model that no longer reads";
    EXPECT_EQ(told.rfind("torvex: " + square + ": ", 0), 0u) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_GT(redPixels(broken), 320u * 240u / 8) << "the model shown did not stay";
    ASSERT_TRUE(editSeen) << "the edit was not shown; stderr after: " << after;
    std::size_t blue = 0;
    for (std::size_t p = 0; p + 3 < edited.rgba.size(); p += 4) {
        blue += edited.rgba[p + 2] > 100 && edited.rgba[p + 2] > 3 * edited.rgba[p];
    }
    EXPECT_GT(blue, 320u * 240u / 8);
    expectDesktopRestored();
}

// The viewer's keys: each puts its marks or lines over the picture, and pressed again takes
// them away, the picture as it was before.
TEST_F(ViewerRun, EachMarkKeyShowsItsMarksAndTakesThemAwayAgain) {
    const std::string square = redSquare();
    struct Key {
        int code;
        const char* shows;
    };
    const Key keys[] = {{'G', "the grid"},
                        {'X', "the axes"},
                        {'E', "the edges"},
                        {'N', "the status line"},
                        {'H', "the key list"}};
    struct Seen {
        probe::Frame before;
        probe::Frame with;
        probe::Frame after;
    };
    std::vector<Seen> seen(std::size(keys));
    // A few frames between a press and the look, for the message to be taken.
    constexpr int apart = 4;
    for (std::size_t k = 0; k < std::size(keys); ++k) {
        const int first = 6 + static_cast<int>(k) * 3 * apart;
        const int code = keys[k].code;
        probe::afterSwaps(first, [&seen, k, code] {
            seen[k].before = probe::lastFrame();
            probe::pressKey(code);
            probe::releaseKey(code);
        });
        probe::afterSwaps(first + apart, [&seen, k, code] {
            seen[k].with = probe::lastFrame();
            probe::pressKey(code);
            probe::releaseKey(code);
        });
        probe::afterSwaps(first + 2 * apart, [&seen, k] { seen[k].after = probe::lastFrame(); });
    }
    probe::afterSwaps(6 + static_cast<int>(std::size(keys)) * 3 * apart,
                      [] { probe::pressKey(VK_ESCAPE); });
    // Not turning, every frame is the same picture but for what the keys add.
    EXPECT_EQ(runWith(L"--windowed=320x240 --no-turn \"" +
                      std::wstring(square.begin(), square.end()) + L"\""),
              0);
    for (std::size_t k = 0; k < std::size(keys); ++k) {
        const Seen& frames = seen[k];
        ASSERT_FALSE(frames.before.rgba.empty()) << keys[k].shows;
        EXPECT_NE(frames.with.rgba, frames.before.rgba) << keys[k].shows << " did not show";
        EXPECT_EQ(frames.after.rgba, frames.before.rgba) << keys[k].shows << " did not go";
    }
    expectDesktopRestored();
}
