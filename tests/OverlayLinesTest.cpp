// The words of the lines over the picture: the status line's name, count and rate, the key
// list taken from the usage, and the frames-per-second figure they show.
#include "app/OverlayLines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/CommandLine.h"
#include "app/FrameRate.h"

namespace {

TEST(OverlayLines, TheStatusLineNamesTheFileItsTrianglesAndTheRate) {
    const struct {
        const char* path;
        std::size_t triangles;
        bool known;
        double rate;
        const char* line;
    } cases[] = {
        {"/models/boat.glb", 1234567, true, 59.94, "boat.glb  1,234,567 triangles  59.9 fps"},
        {"C:\\models\\boat.obj", 12, true, 144.0, "boat.obj  12 triangles  144.0 fps"},
        {"cube.txt", 1, false, 0.0, "cube.txt  1 triangle  -- fps"},
        {"points.ply", 0, true, 60.0, "points.ply  0 triangles  60.0 fps"},
        {"/x/a\x1b[2J\xc3\xa9.stl", 999, true, 1.0, "a?[2J??.stl  999 triangles  1.0 fps"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(overlayStatusLine(c.path, c.triangles, c.known, c.rate), c.line) << c.path;
    }
}

// Every line of the usage's list of keys is in the list shown, in its order, and nothing else
// but the heading.
TEST(OverlayLines, TheKeyListIsTheUsagesList) {
    const std::vector<std::string> lines = keyListLines();
    ASSERT_GT(lines.size(), 10u);
    const std::string usage = usageText;
    std::size_t after = usage.find("While it runs:");
    ASSERT_NE(after, std::string::npos);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::size_t at = usage.find("\n  " + lines[k] + "\n", after);
        EXPECT_NE(at, std::string::npos) << lines[k];
        after = at;
    }
    for (const char* key : {"G, X, E", "N ", "H ", "Escape"}) {
        bool found = false;
        for (const std::string& line : lines) found |= line.rfind(key, 0) == 0;
        EXPECT_TRUE(found) << key;
    }
}

// Fed frames at known times: no figure before a second has passed, then frames over the time.
TEST(FrameRate, CountsFramesOverEachSecond) {
    using std::chrono::milliseconds;
    FrameRate rate;
    EXPECT_FALSE(rate.countFrame(milliseconds(1000)));
    bool ready = false;
    for (int frame = 1; frame <= 50; ++frame) {
        ready = rate.countFrame(milliseconds(1000 + frame * 20));
        if (frame < 50) {
            EXPECT_FALSE(ready) << frame;
        }
    }
    EXPECT_TRUE(ready);
    ASSERT_TRUE(rate.isKnown());
    EXPECT_DOUBLE_EQ(rate.perSecond(), 50.0);
    // After an idle spell the count starts afresh rather than average over it.
    rate.restart();
    EXPECT_FALSE(rate.countFrame(milliseconds(60000)));
    for (int frame = 1; frame <= 10; ++frame)
        ready = rate.countFrame(milliseconds(60000 + frame * 100));
    EXPECT_TRUE(ready);
    EXPECT_DOUBLE_EQ(rate.perSecond(), 10.0);
}

}  // namespace
