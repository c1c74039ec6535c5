// Our cube written as an OBJ and converted back draws what the committed cube draws, pixel for
// pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "math/MatrixBuilders.h"
#include "scene/SceneRenderer.h"
#include "scene/SceneTexts.h"
#include "tests/convert/ConverterRun.h"
#include "tests/support/DataTree.h"
#include "tests/support/ProgramTest.h"

using namespace testing_support;

namespace {

constexpr float pi = 3.14159265f;

// Turned so that, between them, the frames show all four sides the camera ever sees, each
// lit and textured; the top and bottom stay edge-on to the eye.
const std::vector<float> angles = {pi / 6.0f, pi * 2.0f / 3.0f, pi * 7.0f / 6.0f, pi * 5.0f / 3.0f};

// Runs the program on the data as it is and keeps the frame it draws at each angle.
std::vector<probe::Frame> framesAt(const std::vector<float>& turns) {
    probe::reset();
    probe::captureFrames(true);
    std::vector<probe::Frame> frames;
    // Each frame turns the model one step before drawing, so the angle is set one step
    // short of the one wanted.
    const float step = static_cast<float>(DEG_TO_RAD);
    const int count = static_cast<int>(turns.size());
    for (int i = 0; i <= count; ++i) {
        probe::afterSwaps(i + 1, [&frames, &turns, i, count, step] {
            if (i > 0) frames.push_back(probe::lastFrame());
            if (i < count) {
                appHandle->setRotationAngle(turns[i] - step);
            } else {
                probe::pressKey(VK_ESCAPE);
            }
        });
    }
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(probe::messageBoxes().empty());
    return frames;
}

std::size_t litPixels(const probe::Frame& frame) {
    std::size_t lit = 0;
    for (std::size_t at = 0; at + 3 < frame.rgba.size(); at += 4) {
        lit += frame.rgba[at] > 4 || frame.rgba[at + 1] > 4 || frame.rgba[at + 2] > 4;
    }
    return lit;
}

class ConvertedPicture : public ProgramTest {};

TEST_F(ConvertedPicture, TheConvertedCubeDrawsTheCommittedCubesFrames) {
    DataTree data;
    const std::vector<probe::Frame> committed = framesAt(angles);

    const ConverterRun run =
        runConverter({fixture("cube.obj").string(), data.pathOf(sceneText::modelFile)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<probe::Frame> converted = framesAt(angles);

    ASSERT_EQ(committed.size(), angles.size());
    ASSERT_EQ(converted.size(), angles.size());
    for (std::size_t i = 0; i < angles.size(); ++i) {
        SCOPED_TRACE("at angle " + std::to_string(angles[i]));
        ASSERT_EQ(converted[i].width, committed[i].width);
        ASSERT_EQ(converted[i].height, committed[i].height);
        // A frame with no cube in it would match any other.
        EXPECT_GT(litPixels(committed[i]), committed[i].rgba.size() / 4 / 50);

        std::size_t differing = 0;
        int largest = 0;
        for (std::size_t at = 0; at < committed[i].rgba.size(); ++at) {
            const int difference = std::abs(converted[i].rgba[at] - committed[i].rgba[at]);
            differing += difference != 0;
            largest = std::max(largest, difference);
        }
        EXPECT_EQ(differing, 0u) << "largest difference " << largest;
    }
}

}  // namespace
