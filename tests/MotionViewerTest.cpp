// A model that moves, through the program's entry: its animation plays with the turn off
// (--no-turn), --animation=none leaves it at rest, Space holds the animation with the turn,
// A steps to the next animation and the caption says which.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ProgramTest.h"
#include "tests/support/ScratchDir.h"

using namespace testing_support;

namespace {

std::string base64(const std::vector<unsigned char>& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t chunk = std::uint32_t(bytes[i]) << 16 |
                                    (i + 1 < bytes.size() ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                    (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        text += digits[chunk >> 18 & 63];
        text += digits[chunk >> 12 & 63];
        text += i + 1 < bytes.size() ? digits[chunk >> 6 & 63] : '=';
        text += i + 2 < bytes.size() ? digits[chunk & 63] : '=';
    }
    return text;
}

template <typename T>
void append(std::vector<unsigned char>& bytes, const std::vector<T>& values) {
    const std::size_t at = bytes.size();
    bytes.resize(at + values.size() * sizeof(T));
    std::memcpy(bytes.data() + at, values.data(), values.size() * sizeof(T));
}

// A red square facing the viewer beside a small fixed grey one (so the framing has something
// that stands still), the red one slid from x -2 to x 2 and back over two seconds by its one
// animation, "slide".
std::string slidingSquare(const std::filesystem::path& folder) {
    std::vector<unsigned char> bin;
    append(bin, std::vector<float>{-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0});
    append(bin, std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3});     // 12 bytes at 48
    append(bin, std::vector<float>{0, 1, 2});                      // times at 60
    append(bin, std::vector<float>{-2, 0, 0, 2, 0, 0, -2, 0, 0});  // translations at 72
    const std::string json =
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],)"
        R"("nodes":[{"mesh":0,"translation":[-2,0,0]},{"mesh":1,"translation":[0,-3,0],"scale":[0.2,0.2,0.2]}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]},)"
        R"({"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],)"
        R"("materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0.9,0.02,0.02,1],"metallicFactor":0}}],)"
        R"("animations":[{"name":"slide","samplers":[{"input":2,"output":3}],)"
        R"("channels":[{"sampler":0,"target":{"node":0,"path":"translation"}}]}],)"
        R"("accessors":[)"
        R"({"bufferView":0,"componentType":5126,"count":4,"type":"VEC3","min":[-0.5,-0.5,0],"max":[0.5,0.5,0]},)"
        R"({"bufferView":1,"componentType":5123,"count":6,"type":"SCALAR"},)"
        R"({"bufferView":2,"componentType":5126,"count":3,"type":"SCALAR","min":[0],"max":[2]},)"
        R"({"bufferView":3,"componentType":5126,"count":3,"type":"VEC3"}],)"
        R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},)"
        R"({"buffer":0,"byteOffset":48,"byteLength":12},)"
        R"({"buffer":0,"byteOffset":60,"byteLength":12},)"
        R"({"buffer":0,"byteOffset":72,"byteLength":36}],)"
        R"("buffers":[{"byteLength":108,"uri":"data:application/octet-stream;base64,)" +
        base64(bin) + R"("}]})";
    const std::filesystem::path path = folder / "slide.gltf";
    std::ofstream(path, std::ios::binary) << json;
    return path.string();
}

// The mean column of the frame's red pixels, -1 where there are none.
double redColumn(const probe::Frame& frame) {
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t p = 0; p + 3 < frame.rgba.size(); p += 4) {
        const unsigned char* c = &frame.rgba[p];
        if (c[0] > 100 && c[0] > 3 * c[1] && c[0] > 3 * c[2]) {
            sum += double((p / 4) % std::size_t(frame.width));
            ++count;
        }
    }
    return count == 0 ? -1.0 : sum / double(count);
}

class MotionRun : public CommandLineRun {
protected:
    void SetUp() override {
        CommandLineRun::SetUp();
        ASSERT_FALSE(scratch.path().empty());
        probe::captureFrames(true);
        model = slidingSquare(scratch.path());
    }

    // The sliding square in a small window, with the arguments given.
    int runOnModel(const std::wstring& arguments) {
        return runWith(L"--windowed=320x240 " + arguments + L" " +
                       std::wstring(model.begin(), model.end()));
    }
    static std::wstring title() { return lastTitle(); }

    // Each frame's red column from the first (or the frame after the one shown now, from
    // inside a run) on, until done says so of the columns so far or bound frames have
    // passed; then Escape.
    void watchFrames(int bound, std::function<bool(const std::vector<double>&)> done) {
        watchFrom(probe::swapCount() + 1, bound, std::move(done));
    }

    ScratchDir scratch{"torvex-motion"};
    std::string model;
    std::vector<double> columns;

private:
    void watchFrom(int swap, int bound, std::function<bool(const std::vector<double>&)> done) {
        probe::afterSwaps(swap, [this, swap, bound, done] {
            columns.push_back(redColumn(probe::lastFrame()));
            if (done(columns) || bound <= 1) {
                probe::pressKey(VK_ESCAPE);
            } else {
                watchFrom(swap + 1, bound - 1, done);
            }
        });
    }
};

// How far the square has come from where the first frame showed it, in pixels.
double travelled(const std::vector<double>& columns) {
    return columns.empty() ? 0.0 : columns.back() - columns.front();
}

TEST_F(MotionRun, TheAnimationPlaysWithTheTurnOff) {
    watchFrames(2000, [](const std::vector<double>& c) { return travelled(c) > 40; });
    EXPECT_EQ(runOnModel(L"--no-turn"), 0);
    ASSERT_GE(columns.size(), 2u);
    EXPECT_GE(columns.front(), 0) << "no red square in the first frame";
    // From x -2 rightwards, as the keys go.
    EXPECT_GT(travelled(columns), 40) << "the square did not slide right";
    EXPECT_EQ(title(), L"Torvex - slide.gltf");
    expectDesktopRestored();
}

TEST_F(MotionRun, NoAnimationLeavesTheModelAtRest) {
    // A stretch of frames long enough for the animation to have moved it far.
    const auto start = std::chrono::steady_clock::now();
    watchFrames(2000, [start](const std::vector<double>&) {
        return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(800);
    });
    EXPECT_EQ(runOnModel(L"--no-turn --animation=none"), 0);
    ASSERT_GE(columns.size(), 2u);
    EXPECT_GE(columns.front(), 0);
    EXPECT_NEAR(travelled(columns), 0.0, 1.0);
    expectDesktopRestored();
}

// Space holds the animation as it holds the turn: a frame drawn while held (C asks for one)
// shows the square where it stood, and let go it slides on.
TEST_F(MotionRun, SpaceHoldsTheAnimation) {
    double heldAt = -1, shownWhileHeld = -1;
    std::wstring captionAfterC;
    // Each key let go again, or the next press of it would come as the key repeating.
    const auto tap = [](int key) {
        probe::pressKey(key);
        probe::releaseKey(key);
    };
    probe::afterSwaps(3, [&] { tap(VK_SPACE); });
    probe::afterSwaps(4, [&] {
        heldAt = redColumn(probe::lastFrame());
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        tap('C');
    });
    probe::afterSwaps(5, [&] {
        shownWhileHeld = redColumn(probe::lastFrame());
        captionAfterC = title();
        tap(VK_SPACE);
        watchFrames(2000, [&](const std::vector<double>& c) { return c.back() - heldAt > 40; });
    });
    EXPECT_EQ(runOnModel(L"--no-turn"), 0);
    ASSERT_GE(heldAt, 0);
    EXPECT_NEAR(shownWhileHeld, heldAt, 1.0) << "the square moved while held";
    EXPECT_EQ(captionAfterC, L"Torvex - slide.gltf - no cameras in this file");
    ASSERT_FALSE(columns.empty());
    EXPECT_GT(columns.back() - heldAt, 40) << "let go, the square did not slide on";
    expectDesktopRestored();
}

// A steps from the first animation to none (the file has one): the square is back at rest,
// where the first frame showed it, and the caption says so.
TEST_F(MotionRun, AStepsToTheNextAnimationAndTheCaptionSaysWhich) {
    std::size_t pressedAt = 0;
    std::wstring caption;
    watchFrames(2000, [&](const std::vector<double>& c) {
        if (pressedAt == 0) {
            // Far enough into the slide for its place to differ from the rest pose's.
            if (travelled(c) > 40) {
                probe::pressKey('A');
                pressedAt = c.size();
            }
            return false;
        }
        // The frame after the one the key came in before.
        if (c.size() < pressedAt + 2) return false;
        caption = title();
        return true;
    });
    EXPECT_EQ(runOnModel(L"--no-turn"), 0);
    ASSERT_NE(pressedAt, 0u) << "the square never slid";
    ASSERT_GE(columns.size(), pressedAt + 2);
    EXPECT_NEAR(columns.back(), columns.front(), 1.0) << "not back at rest";
    EXPECT_EQ(caption, L"Torvex - slide.gltf - no animation");
    expectDesktopRestored();
}

}  // namespace
