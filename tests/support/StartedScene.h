// A scene started on the program's own data, in a tree of its own, with the context it draws
// with: the base of the tests that open models in it and look at its frames. On tear-down the
// scene is shut and no GL object is left alive.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gl/FramePixels.h"
#include "scene/SceneFailure.h"
#include "scene/SceneFiles.h"
#include "scene/SceneRenderer.h"
#include "tests/support/DataTree.h"
#include "tests/support/GlSession.h"
#include "tests/support/ProgramTest.h"

namespace testing_support {

class StartedScene : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        data = std::make_unique<DataTree>();
        gl = std::make_unique<GlSession>();
        ASSERT_TRUE(gl->ok());
        ASSERT_TRUE(scene.initialize(gl->glDevice(), files, startFailure));
        started = true;
    }
    void TearDown() override {
        if (started) {
            scene.shutdown();
            EXPECT_EQ(probe::glObjectsAlive(), std::vector<std::string>{});
        }
        gl.reset();
        data.reset();
        ProgramTest::TearDown();
    }

    // The frame the scene draws at this turn of the model, read back.
    FramePixels frameAt(float angle) {
        FramePixels frame;
        EXPECT_TRUE(scene.readFrame(angle, frame));
        return frame;
    }

    std::unique_ptr<DataTree> data;
    std::unique_ptr<GlSession> gl;
    SceneFiles files;
    SceneFailure startFailure;
    SceneRenderer scene;
    bool started = false;
};

}  // namespace testing_support
