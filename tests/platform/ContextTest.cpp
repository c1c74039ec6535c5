// GL contexts as WGL makes them: not current until made so, with the version asked for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gl/GlEntryPoints.h"
#include "platform/wgl.h"
#include "tests/platform/LayerSession.h"

namespace {

using namespace layer_test;
using namespace wgl;
using Contexts = LayerSession;

constexpr GLenum GL_VERSION = 0x1F02;
constexpr GLenum GL_MAJOR_VERSION = 0x821B;
constexpr GLenum GL_CONTEXT_PROFILE_MASK = 0x9126;
constexpr GLint GL_CONTEXT_CORE_PROFILE_BIT = 0x1;

// What the program asks for: no profile named, so WGL's default, core.
const int fourZero[] = {WGL_CONTEXT_MAJOR_VERSION_ARB, 4, WGL_CONTEXT_MINOR_VERSION_ARB, 0, 0};

// glGetString gives null with no context current, and a std::string must not be built from null,
// so that case becomes empty text.
std::string currentGlVersion() {
    const GLubyte* version = glGetString(GL_VERSION);
    return version != nullptr ? reinterpret_cast<const char*>(version) : "";
}

TEST_F(Contexts, NothingIsHandedOutWhileNoContextIsCurrent) {
    // Asked before any window exists, so both names must come back null.
    EXPECT_EQ(wglGetProcAddress("wglCreateContextAttribsARB"), nullptr);
    EXPECT_EQ(wglGetProcAddress("glCreateShader"), nullptr);
    ASSERT_NE(createCurrentGlWindow(), nullptr);
    EXPECT_NE(wglGetProcAddress("wglCreateContextAttribsARB"), nullptr);
    EXPECT_NE(wglGetProcAddress("glCreateShader"), nullptr);
    // From here the driver counts as lacking this name, so null comes back even with a context
    // current.
    probe::missingEntryPoint("glCreateShader");
    EXPECT_EQ(wglGetProcAddress("glCreateShader"), nullptr);
    // Requests are recorded in order whether or not they were answered: two refused, two answered,
    // one missing.
    EXPECT_EQ(probe::fetchedNames(),
              (std::vector<std::string>{"wglCreateContextAttribsARB", "glCreateShader",
                                        "wglCreateContextAttribsARB", "glCreateShader",
                                        "glCreateShader"}));
}

TEST_F(Contexts, ACreatedContextIsNotCurrentUntilMadeCurrent) {
    HWND window = createCurrentGlWindow();
    ASSERT_NE(window, nullptr);
    HGLRC legacy = probe::currentContext();
    const auto createAttribs = fetch<PFN_wglCreateContextAttribsARB>("wglCreateContextAttribsARB");
    ASSERT_NE(createAttribs, nullptr);
    // Taken before another context is made, to compare with afterwards. The probe tells which
    // context the layer holds current, this string which one the driver does.
    const std::string legacyVersion = currentGlVersion();

    HDC dc = GetDC(window);
    HGLRC core = createAttribs(dc, nullptr, fourZero);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(probe::currentContext(), legacy);
    EXPECT_EQ(currentGlVersion(), legacyVersion) << "the driver's current context changed too";

    // Now nothing is current, and creating a context must not quietly change that.
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    HGLRC another = wglCreateContext(dc);
    ASSERT_NE(another, nullptr);
    EXPECT_EQ(probe::currentContext(), nullptr);
    EXPECT_EQ(wglGetProcAddress("glCreateShader"), nullptr);
    // These are legacy, core and another; deleting another below leaves 2.
    EXPECT_EQ(probe::liveContextCount(), 3);

    ASSERT_TRUE(wglMakeCurrent(dc, another));
    EXPECT_TRUE(wglDeleteContext(another));  // released first, being current
    EXPECT_EQ(probe::currentContext(), nullptr);
    EXPECT_EQ(probe::liveContextCount(), 2);
}

TEST_F(Contexts, AFourZeroRequestGivesACoreContextOfAtLeastThatVersion) {
    HWND window = createCurrentGlWindow();
    ASSERT_NE(window, nullptr);
    const auto createAttribs = fetch<PFN_wglCreateContextAttribsARB>("wglCreateContextAttribsARB");
    ASSERT_NE(createAttribs, nullptr);
    HDC dc = GetDC(window);
    HGLRC core = createAttribs(dc, nullptr, fourZero);
    ASSERT_NE(core, nullptr);
    // The queries below answer for the current context, and creating core did not make it current.
    ASSERT_TRUE(wglMakeCurrent(dc, core));

    GLint major = 0;
    GLint profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // A driver may give a later version than the one asked for, so 4 is a minimum.
    EXPECT_GE(major, 4) << currentGlVersion();
    // Other bits of the mask do not matter, so just the core one is compared.
    EXPECT_EQ(profile & GL_CONTEXT_CORE_PROFILE_BIT, GL_CONTEXT_CORE_PROFILE_BIT);

    // One unknown attribute refuses the request, though the version before it is fine.
    const int unknown[] = {WGL_CONTEXT_MAJOR_VERSION_ARB, 4, 0x2095, 1, 0};
    EXPECT_EQ(createAttribs(dc, nullptr, unknown), nullptr);
    EXPECT_EQ(createAttribs(dc, core, fourZero), nullptr);  // sharing is not offered
}

TEST_F(Contexts, APixelFormatIsSetOnceAndAContextNeedsOne) {
    HWND window = createTestWindow();
    HDC dc = GetDC(window);
    EXPECT_EQ(GetDC(window), dc);
    EXPECT_EQ(wglCreateContext(dc), nullptr);
    PIXELFORMATDESCRIPTOR descriptor = {};
    const int formatCount = static_cast<int>(probe::offeredPixelFormats().size());
    // Formats count from 1, so formatCount + 1 is the first number past the list. This refusal
    // does not use up the one setting: the next call still succeeds.
    EXPECT_FALSE(SetPixelFormat(dc, formatCount + 1, &descriptor));
    EXPECT_TRUE(SetPixelFormat(dc, 2, &descriptor));
    // 1 is a format on offer, but the window already has one, which stays at 2.
    EXPECT_FALSE(SetPixelFormat(dc, 1, &descriptor));
    EXPECT_EQ(probe::windows()[0].pixelFormat, 2);
    EXPECT_NE(wglCreateContext(dc), nullptr);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
}

}  // namespace
