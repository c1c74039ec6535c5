// Render targets on the program's real context: a framebuffer of its own drawn and read back
// the right way up, refused with a reason where it cannot be made, leaving nothing behind, and
// the window's back buffer as the device read and presented it before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "gl/FramebufferEntryPoints.h"
#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "gl/GlObject.h"
#include "gl/MultisampleTarget.h"
#include "gl/OffscreenTarget.h"
#include "gl/WindowTarget.h"
#include "platform/LoadFailure.h"
#include "tests/support/GlSession.h"
#include "tests/support/ProgramTest.h"

using namespace testing_support;

namespace {

// Queries and a draw call the program itself never makes.
constexpr GLenum GL_VIEWPORT = 0x0BA2;
constexpr GLenum GL_DRAW_FRAMEBUFFER_BINDING = 0x8CA6;
constexpr GLenum GL_READ_FRAMEBUFFER_BINDING = 0x8CAA;
constexpr GLenum GL_MAX_SAMPLES = 0x8D57;
using DrawArrays = void(APIENTRY*)(GLenum mode, GLint first, GLsizei count);

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Each a whole number over 255, so the colour buffer holds it exactly.
constexpr Rgb clearColour = {51, 102, 153};
constexpr Rgb cornerColour = {255, 204, 0};
constexpr Rgb halfColour = {0, 255, 51};

// Two clockwise (front-facing) triangles: the top-left corner's, near (z 0), and the upper
// right half of the target, farther (z 0.5) and drawn after it, so it covers the corner only
// where a depth buffer fails to keep it.
const char* const vertexSource = R"(#version 330 core
const vec3 corners[6] = vec3[6](
    vec3(-1.0, 1.0, 0.0), vec3(0.0, 1.0, 0.0), vec3(-1.0, 0.0, 0.0),
    vec3(-1.0, 1.0, 0.5), vec3(1.0, 1.0, 0.5), vec3(1.0, -1.0, 0.5));
void main() { gl_Position = vec4(corners[gl_VertexID], 1.0); }
)";
const char* const fragmentSource = R"(#version 330 core
uniform vec4 colour;
out vec4 result;
void main() { result = colour; }
)";

// What a target holds after drawScene, at a pixel (from the top-left) clear of every edge;
// nothing where a pixel's centre lies within three pixels of one.
std::optional<Rgb> expectedPixel(int x, int y, int width, int height) {
    const double nx = 2.0 * (x + 0.5) / width - 1.0;
    const double ny = 1.0 - 2.0 * (y + 0.5) / height;
    const double margin = 6.0 / std::min(width, height);
    const double cornerEdge = ny - nx - 1.0;  // > 0 inside the corner's triangle
    const double halfEdge = nx + ny;          // > 0 inside the upper right half
    if (std::abs(cornerEdge) < margin || std::abs(halfEdge) < margin) return std::nullopt;
    if (cornerEdge > 0) return cornerColour;
    if (halfEdge > 0) return halfColour;
    return clearColour;
}

Rgb pixelAt(const FramePixels& frame, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * frame.width + x) * 3;
    return {frame.rgb[at], frame.rgb[at + 1], frame.rgb[at + 2]};
}

// Every pixel clear of an edge as drawScene leaves a target of this size.
void expectScene(const FramePixels& frame, int width, int height) {
    ASSERT_EQ(frame.width, width);
    ASSERT_EQ(frame.height, height);
    ASSERT_EQ(frame.rgb.size(), static_cast<std::size_t>(width) * height * 3);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::optional<Rgb> expected = expectedPixel(x, y, width, height);
            if (!expected || pixelAt(frame, x, y) == *expected) continue;
            if (++wrong <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") of " << width << " x " << height
                              << " is " << pixelAt(frame, x, y) << ", not " << *expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// A program and a vertex array of its own, made on the session's context and gone with it.
class SceneKit {
public:
    explicit SceneKit(GlSession& session) : gl(session.glDevice()->gl()) {
        program = GlProgram(gl, gl.glCreateProgram());
        for (const auto& [type, source] : {std::pair{glc::GL_VERTEX_SHADER, vertexSource},
                                           std::pair{glc::GL_FRAGMENT_SHADER, fragmentSource}}) {
            const GLuint shader = gl.glCreateShader(type);
            gl.glShaderSource(shader, 1, &source, nullptr);
            gl.glCompileShader(shader);
            gl.glAttachShader(program.get(), shader);
            gl.glDeleteShader(shader);
        }
        gl.glLinkProgram(program.get());
        GLint linked = 0;
        gl.glGetProgramiv(program.get(), glc::GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, 1) << "the test's own shaders did not link";
        colour = gl.glGetUniformLocation(program.get(), "colour");
        vertexArray = makeGlObject<glKind::VertexArray>(gl);
        drawArrays = session.query<DrawArrays>("glDrawArrays");
    }

    // The clear colour and the two triangles on whatever draws go to.
    void drawScene(GlDevice& device) const {
        device.beginScene();
        glClearColor(clearColour.r / 255.0f, clearColour.g / 255.0f, clearColour.b / 255.0f, 1.0f);
        glClear(glc::GL_COLOR_BUFFER_BIT | glc::GL_DEPTH_BUFFER_BIT);
        gl.glUseProgram(program.get());
        gl.glBindVertexArray(vertexArray.get());
        drawTriangle(0, cornerColour);
        drawTriangle(3, halfColour);
    }

    // One flat colour over the whole of what draws go to.
    static void fill(Rgb c) {
        glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
        glClear(glc::GL_COLOR_BUFFER_BIT);
    }

private:
    void drawTriangle(GLint first, Rgb c) const {
        const GLfloat value[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
        gl.glUniform4fv(colour, 1, value);
        drawArrays(glc::GL_TRIANGLES, first, 3);
    }

    const GlEntryPoints& gl;
    GlProgram program;
    GlVertexArray vertexArray;
    GLint colour = -1;
    DrawArrays drawArrays = nullptr;
};

GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

std::vector<GLint> viewport() {
    std::vector<GLint> box(4);
    glGetIntegerv(GL_VIEWPORT, box.data());
    return box;
}

std::vector<GLint> viewportOver(int width, int height) {
    return {0, 0, width, height};
}

std::size_t countOf(const std::vector<std::string>& alive, const std::string& kind) {
    std::size_t count = 0;
    for (const std::string& name : alive) count += name.rfind(kind + " ", 0) == 0 ? 1 : 0;
    return count;
}

class OffscreenTargets : public ProgramTest {};

TEST_F(OffscreenTargets, AnOddSizeReadsBackTheRightWayUpWithItsDepthBuffer) {
    GlSession session;
    ASSERT_TRUE(session.ok());
    GlDevice& device = *session.glDevice();
    SceneKit kit(session);
    LoadFailure why;
    OffscreenTarget target;
    ASSERT_TRUE(target.create(device, 67, 45, why)) << why.text();
    EXPECT_TRUE(why.empty());
    EXPECT_EQ(target.getWidth(), 67);
    EXPECT_EQ(target.getHeight(), 45);

    target.bind();
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(target.getFramebuffer()));
    EXPECT_EQ(viewport(), viewportOver(67, 45));
    kit.drawScene(device);
    FramePixels frame;
    ASSERT_TRUE(target.read(frame));
    expectScene(frame, 67, 45);
}

TEST_F(OffscreenTargets, ASizeTheDriverCannotHoldIsRefusedWithAReasonAndChangesNothing) {
    GlSession session;
    ASSERT_TRUE(session.ok());
    GlDevice& device = *session.glDevice();
    const int largest = integer(glc::GL_MAX_RENDERBUFFER_SIZE);
    ASSERT_GT(largest, 0);

    LoadFailure why;
    OffscreenTarget target;
    ASSERT_TRUE(target.create(device, 20, 10, why)) << why.text();
    const GLuint framebuffer = target.getFramebuffer();
    target.bind();
    SceneKit::fill(cornerColour);
    const std::vector<std::string> aliveBefore = probe::glObjectsAlive();

    struct Size {
        int width, height;
    };
    const Size refused[] = {{0, 45}, {67, 0}, {0, 0}, {-1, 45}, {largest + 1, 1}, {1, largest + 1}};
    for (const Size size : refused) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        why.clear();
        EXPECT_FALSE(target.create(device, size.width, size.height, why));
        const std::string reason = why.text();
        EXPECT_NE(reason.find(std::to_string(size.width) + " x " + std::to_string(size.height)),
                  std::string::npos)
            << reason;
        EXPECT_NE(reason.find(std::to_string(largest)), std::string::npos) << reason;
        // The target it was stays whole, bound, and as drawn.
        EXPECT_EQ(target.getFramebuffer(), framebuffer);
        EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffer));
        FramePixels frame;
        ASSERT_TRUE(target.read(frame));
        ASSERT_EQ(frame.width, 20);
        ASSERT_EQ(frame.height, 10);
        EXPECT_EQ(pixelAt(frame, 19, 9), cornerColour);
        EXPECT_EQ(probe::glObjectsAlive(), aliveBefore);
    }
}

TEST_F(OffscreenTargets, EachOwnerDeletesItsFramebufferAndRenderbuffersOnce) {
    {
        GlSession session;
        ASSERT_TRUE(session.ok());
        GlDevice& device = *session.glDevice();
        const std::vector<std::string> before = probe::glObjectsAlive();
        LoadFailure why;
        {
            OffscreenTarget first;
            ASSERT_TRUE(first.create(device, 67, 45, why)) << why.text();
            std::vector<std::string> alive = probe::glObjectsAlive();
            EXPECT_EQ(countOf(alive, "framebuffer"), 1u);
            EXPECT_EQ(countOf(alive, "renderbuffer"), 2u);

            // Moved: the owner is the new target alone; the old one, emptied, deletes nothing
            // when it goes, nor does what is moved out of it.
            OffscreenTarget moved = std::move(first);
            { OffscreenTarget emptied = std::move(first); }
            EXPECT_EQ(probe::glObjectsAlive(), alive);
            moved.bind();

            // Made afresh over a bound target: the old one goes, draws go to the window, and
            // the fresh one is bound when asked even where GL hands out the old names again.
            ASSERT_TRUE(moved.create(device, 31, 17, why)) << why.text();
            alive = probe::glObjectsAlive();
            EXPECT_EQ(countOf(alive, "framebuffer"), 1u);
            EXPECT_EQ(countOf(alive, "renderbuffer"), 2u);
            EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
            moved.bind();
            EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING),
                      static_cast<GLint>(moved.getFramebuffer()));
            EXPECT_EQ(viewport(), viewportOver(31, 17));
        }
        EXPECT_EQ(probe::glObjectsAlive(), before);
        EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);

        // Deleted while bound, then made again: GL may give the new one the old name, and it
        // must still be bound when asked.
        GLuint deletedName = 0;
        {
            OffscreenTarget bound;
            ASSERT_TRUE(bound.create(device, 8, 8, why)) << why.text();
            bound.bind();
            deletedName = bound.getFramebuffer();
        }
        EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
        OffscreenTarget again;
        ASSERT_TRUE(again.create(device, 9, 9, why)) << why.text();
        EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0) << "draws stay with the window";
        again.bind();
        EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(again.getFramebuffer()))
            << "the name deleted was " << deletedName;
    }
    EXPECT_EQ(probe::glObjectsAliveAtRelease(), std::vector<std::string>{});
}

TEST_F(OffscreenTargets, TheWindowAndAFramebufferTakeTurnsWithoutMixingTheirFrames) {
    GlSession session;
    ASSERT_TRUE(session.ok());
    GlDevice& device = *session.glDevice();
    WindowTarget& window = device.windowTarget();
    const int width = window.getWidth();
    const int height = window.getHeight();
    ASSERT_GT(width, 0);
    SceneKit kit(session);
    LoadFailure why;
    OffscreenTarget offscreen;
    ASSERT_TRUE(offscreen.create(device, 67, 45, why)) << why.text();

    window.bind();
    kit.drawScene(device);
    offscreen.bind();
    SceneKit::fill(halfColour);

    // Each read while the other is bound: the reader's own frame, and draws stay where they go.
    FramePixels windowFrame;
    ASSERT_TRUE(window.read(windowFrame));
    expectScene(windowFrame, width, height);
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(offscreen.getFramebuffer()));
    EXPECT_EQ(integer(GL_READ_FRAMEBUFFER_BINDING), static_cast<GLint>(offscreen.getFramebuffer()));
    window.bind();
    FramePixels offscreenFrame;
    ASSERT_TRUE(offscreen.read(offscreenFrame));
    EXPECT_EQ(pixelAt(offscreenFrame, 0, 0), halfColour);
    EXPECT_EQ(pixelAt(offscreenFrame, 66, 44), halfColour);
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_READ_FRAMEBUFFER_BINDING), 0);

    // The window resized while a framebuffer is drawn to: that viewport stays, and the
    // window's new one comes with the window.
    offscreen.bind();
    device.resize(width / 2, height / 3);
    EXPECT_EQ(viewport(), viewportOver(67, 45));
    EXPECT_EQ(window.getWidth(), width / 2);
    EXPECT_EQ(window.getHeight(), height / 3);
    window.bind();
    EXPECT_EQ(viewport(), viewportOver(width / 2, height / 3));
    offscreen.bind();
    EXPECT_EQ(viewport(), viewportOver(67, 45));
    window.bind();
    device.resize(width, height);
    EXPECT_EQ(viewport(), viewportOver(width, height));
}

TEST_F(OffscreenTargets, TheWindowTargetReadsAndPresentsWhatTheDeviceDid) {
    GlSession session;
    ASSERT_TRUE(session.ok());
    GlDevice& device = *session.glDevice();
    WindowTarget& window = device.windowTarget();
    EXPECT_EQ(window.getWidth(), device.getViewportWidth());
    EXPECT_EQ(window.getHeight(), device.getViewportHeight());
    SceneKit kit(session);

    window.bind();
    kit.drawScene(device);
    FramePixels fromDevice;
    FramePixels fromTarget;
    ASSERT_TRUE(device.readPixels(fromDevice));
    ASSERT_TRUE(window.read(fromTarget));
    expectScene(fromTarget, device.getViewportWidth(), device.getViewportHeight());
    EXPECT_EQ(fromTarget.rgb, fromDevice.rgb);

    // What is read is what the window shows once presented.
    probe::captureFrames(true);
    const int swapsBefore = probe::swapCount();
    window.present();
    EXPECT_EQ(probe::swapCount(), swapsBefore + 1);
    const probe::Frame& shown = probe::lastFrame();
    ASSERT_EQ(shown.width, fromTarget.width);
    ASSERT_EQ(shown.height, fromTarget.height);
    std::vector<unsigned char> shownRgb;
    for (std::size_t i = 0; i < shown.rgba.size(); i += 4) {
        shownRgb.insert(shownRgb.end(), shown.rgba.begin() + i, shown.rgba.begin() + i + 3);
    }
    EXPECT_EQ(shownRgb, fromTarget.rgb);
}

// Pixels whose every channel lies strictly between two colours' where those differ: a pixel
// an edge between them crosses, smoothed.
int pixelsBetween(const FramePixels& frame, Rgb a, Rgb b) {
    const auto between = [](int value, int x, int y) {
        return x == y || (value > std::min(x, y) && value < std::max(x, y));
    };
    int count = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const Rgb p = pixelAt(frame, x, y);
            count += p != a && p != b && between(p.r, a.r, b.r) && between(p.g, a.g, b.g) &&
                     between(p.b, a.b, b.b);
        }
    }
    return count;
}

// Drawn multisampled and resolved into the window's back buffer: the same scene, its slanted
// edges smoothed where the window's own are hard, at the window's size as it changes, and
// its framebuffer with its two renderbuffers gone with it.
TEST_F(OffscreenTargets, AMultisampledFrameIsResolvedIntoTheWindowWithItsEdgesSmoothed) {
    GlSession session;
    ASSERT_TRUE(session.ok());
    GlDevice& device = *session.glDevice();
    WindowTarget& window = device.windowTarget();
    const int width = window.getWidth();
    const int height = window.getHeight();
    SceneKit kit(session);

    window.bind();
    kit.drawScene(device);
    const std::vector<std::string> before = probe::glObjectsAlive();
    FramePixels hard;
    ASSERT_TRUE(window.read(hard));
    EXPECT_EQ(pixelsBetween(hard, clearColour, halfColour), 0);

    LoadFailure why;
    {
        MultisampleTarget multisample;
        ASSERT_TRUE(multisample.create(device, why)) << why.text();
        EXPECT_EQ(multisample.getSamples(),
                  std::min(MultisampleTarget::wantedSamples, integer(GL_MAX_SAMPLES)));
        EXPECT_EQ(countOf(probe::glObjectsAlive(), "framebuffer"), 1u);
        EXPECT_EQ(countOf(probe::glObjectsAlive(), "renderbuffer"), 2u);
        FramePixels smooth;
        for (const auto& [w, h] : {std::pair{width / 2 + 1, height / 3}, {width, height}}) {
            SCOPED_TRACE(testing::Message() << w << " x " << h);
            device.resize(w, h);
            if (!multisample.fitsWindow()) {
                ASSERT_TRUE(multisample.create(device, why)) << why.text();
            }
            EXPECT_TRUE(multisample.fitsWindow());
            multisample.bind();
            EXPECT_EQ(viewport(), viewportOver(w, h));
            kit.drawScene(device);
            ASSERT_TRUE(multisample.read(smooth));
            expectScene(smooth, w, h);
            // The long edge, across the target from corner to corner.
            EXPECT_GT(pixelsBetween(smooth, clearColour, halfColour), std::min(w, h) / 2);
            EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING),
                      static_cast<GLint>(multisample.getFramebuffer()))
                << "draws stay where they go";
        }
        EXPECT_EQ(countOf(probe::glObjectsAlive(), "framebuffer"), 1u);
        EXPECT_EQ(countOf(probe::glObjectsAlive(), "renderbuffer"), 2u);

        // What the window presents is the frame read.
        probe::captureFrames(true);
        multisample.present();
        const probe::Frame& shown = probe::lastFrame();
        ASSERT_EQ(shown.rgba.size(), smooth.rgb.size() / 3 * 4);
        std::size_t differing = 0;
        for (std::size_t pixel = 0; pixel < smooth.rgb.size() / 3; ++pixel) {
            for (std::size_t c = 0; c < 3; ++c) {
                differing += smooth.rgb[3 * pixel + c] != shown.rgba[4 * pixel + c];
            }
        }
        EXPECT_EQ(differing, 0u);
    }
    EXPECT_EQ(probe::glObjectsAlive(), before);
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
}

// Each framebuffer entry point the driver lacks in turn: the program still starts and draws,
// fetching only its 36 entries, and only a framebuffer of its own is refused, naming it.
class MissingFramebufferEntry : public ProgramTest,
                                public testing::WithParamInterface<const char*> {};

TEST_P(MissingFramebufferEntry, RefusesOnlyTheOffscreenTargetAndNamesIt) {
    const std::string missing = GetParam();
    const std::vector<std::string> startFetches(glEntryPointNames,
                                                glEntryPointNames + glEntryPointCount);
    probe::missingEntryPoint(missing);
    probe::afterSwaps(2, [] { probe::pressKey(VK_ESCAPE); });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(probe::messageBoxes().empty());
    EXPECT_GE(probe::swapCount(), 2);
    EXPECT_EQ(probe::fetchedNames(), startFetches);
    expectDesktopRestored();

    probe::reset();
    probe::missingEntryPoint(missing);
    GlSession session;
    ASSERT_TRUE(session.ok());
    GlDevice& device = *session.glDevice();
    LoadFailure why;
    OffscreenTarget target;
    EXPECT_FALSE(target.create(device, 67, 45, why));
    EXPECT_FALSE(target);
    EXPECT_NE(std::string(why.text()).find(missing), std::string::npos) << why.text();
    // Asked again, the same answer, without asking the driver again.
    const std::size_t fetched = probe::fetchedNames().size();
    why.clear();
    EXPECT_FALSE(target.create(device, 67, 45, why));
    EXPECT_NE(std::string(why.text()).find(missing), std::string::npos) << why.text();
    EXPECT_EQ(probe::fetchedNames().size(), fetched);
    EXPECT_EQ(countOf(probe::glObjectsAlive(), "framebuffer"), 0u);
    EXPECT_EQ(countOf(probe::glObjectsAlive(), "renderbuffer"), 0u);

    // The window still draws, reads and presents.
    WindowTarget& window = device.windowTarget();
    window.bind();
    SceneKit::fill(cornerColour);
    FramePixels frame;
    ASSERT_TRUE(window.read(frame));
    EXPECT_EQ(pixelAt(frame, frame.width - 1, frame.height - 1), cornerColour);
    window.present();
}

INSTANTIATE_TEST_SUITE_P(EachEntry, MissingFramebufferEntry,
                         testing::ValuesIn(framebufferEntryPointNames),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
