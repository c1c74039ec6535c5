// The scene's start-up against broken data: each failure shows exactly its
// boxes, writes the driver's log where it says, and leaves nothing behind.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/ProbeSession.h"
#include "tests/SceneSession.h"

using namespace testing_support;

namespace {

const wchar_t* const modelFailed = L"Could not initialize the model object.";
const wchar_t* const shaderFailed = L"Could not initialize the light shader object.";
const wchar_t* const compileFailed =
    L"Error compiling shader.  Check shader-error.txt for message.";
const wchar_t* const linkFailed = L"Error compiling linker.  Check linker-error.txt for message.";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "the committed data no longer has: " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Breaks a shader's source by adding a statement at the start of its main.
void addToMain(const DataTree& data, const std::string& file, const std::string& statement) {
    data.write(file, replaced(data.read(file), "void main(void)\n{\n",
                              "void main(void)\n{\n    " + statement + "\n"));
}

std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Each shader compiles alone, but the fragment shader calls a function that
// no stage defines.
void breakTheLink(const DataTree& data) {
    data.write("light.ps", replaced(data.read("light.ps"), "void main(void)\n",
                                    "vec4 unresolvedShade(vec2 at);\n\nvoid main(void)\n"));
    addToMain(data, "light.ps", "if (unresolvedShade(texCoord).x > 2.0) discard;");
}

struct BrokenData {
    const char* name;
    std::function<void(const DataTree&)> breakIt;
    std::vector<ExpectedBox> boxes;
    const char* errorFile = nullptr;  // the file that must hold the driver's log
    const char* logMentions = nullptr;
    const char* logMustNotMention = nullptr;
};

void PrintTo(const BrokenData& broken, std::ostream* out) {
    *out << broken.name;
}

const ExpectedBox modelBox = {modelFailed, L"Error", Owner::fullScreenWindow};
const ExpectedBox shaderBox = {shaderFailed, L"Error", Owner::fullScreenWindow};
const ExpectedBox vertexCompileBox = {compileFailed, L"../Torvex/light.vs",
                                      Owner::fullScreenWindow};
const ExpectedBox fragmentCompileBox = {compileFailed, L"../Torvex/light.ps",
                                        Owner::fullScreenWindow};
const ExpectedBox linkBox = {linkFailed, L"Linker Error", Owner::fullScreenWindow};

const BrokenData brokenData[] = {
    {"ModelFileMissing", [](const DataTree& d) { d.remove("data/cube.txt"); }, {modelBox}},
    {"ModelFileWithoutHeadings",
     [](const DataTree& d) { d.write("data/cube.txt", "36\n-1 1 -1 0 0 0 0 -1\n"); },
     {modelBox}},
    {"TextureMissing", [](const DataTree& d) { d.remove("data/opengl.tga"); }, {modelBox}},
    {"Texture24Bit",
     [](const DataTree& d) {
         std::string tga = d.read("data/opengl.tga");
         tga[16] = 24;
         d.write("data/opengl.tga", tga);
     },
     {modelBox}},
    {"VertexSourceMissing", [](const DataTree& d) { d.remove("light.vs"); }, {shaderBox}},
    {"FragmentSourceMissing", [](const DataTree& d) { d.remove("light.ps"); }, {shaderBox}},
    {"VertexShaderDoesNotCompile",
     [](const DataTree& d) { addToMain(d, "light.vs", "undeclaredInVertex = 1.0;"); },
     {vertexCompileBox, shaderBox},
     "shader-error.txt",
     "undeclaredInVertex"},
    {"FragmentShaderDoesNotCompile",
     [](const DataTree& d) { addToMain(d, "light.ps", "undeclaredInFragment = 1.0;"); },
     {fragmentCompileBox, shaderBox},
     "shader-error.txt",
     "undeclaredInFragment"},
    {"NeitherShaderCompiles",
     [](const DataTree& d) {
         addToMain(d, "light.vs", "undeclaredInVertex = 1.0;");
         addToMain(d, "light.ps", "undeclaredInFragment = 1.0;");
     },
     {vertexCompileBox, shaderBox},
     "shader-error.txt",
     "undeclaredInVertex",
     "undeclaredInFragment"},
    {"ProgramDoesNotLink",
     breakTheLink,
     {linkBox, shaderBox},
     "linker-error.txt",
     "unresolvedShade"},
};

class BrokenDataStart : public testing::TestWithParam<BrokenData> {};

TEST_P(BrokenDataStart, ShowsItsBoxesWritesTheLogAndReleasesEverything) {
    const BrokenData& broken = GetParam();
    DataTree data;
    broken.breakIt(data);
    probe::reset();
    // Should the start wrongly succeed, the program still ends.
    probe::afterSwaps(1, [] { probe::pressKey(VK_ESCAPE); });

    EXPECT_EQ(runProgram(), 0);

    expectBoxes(broken.boxes);
    expectDesktopRestored();
    EXPECT_EQ(probe::swapCount(), 0);
    EXPECT_EQ(probe::glObjectsAliveAtRelease(), std::vector<std::string>{});
    if (broken.errorFile != nullptr) {
        ASSERT_TRUE(data.wroteFile(broken.errorFile));
        const std::string log = data.readOutput(broken.errorFile);
        EXPECT_NE(log.find(broken.logMentions), std::string::npos) << log;
        if (broken.logMustNotMention != nullptr) {
            EXPECT_EQ(log.find(broken.logMustNotMention), std::string::npos) << log;
        }
        EXPECT_EQ(log.find('\0'), std::string::npos) << "the log's NUL was written";
    } else {
        EXPECT_FALSE(data.wroteFile("shader-error.txt"));
        EXPECT_FALSE(data.wroteFile("linker-error.txt"));
    }
}

INSTANTIATE_TEST_SUITE_P(EachFailure, BrokenDataStart, testing::ValuesIn(brokenData),
                         [](const auto& info) { return std::string(info.param.name); });

void runUntilEscapeAfter(int swaps) {
    probe::afterSwaps(swaps, [] { probe::pressKey(VK_ESCAPE); });
    EXPECT_EQ(runProgram(), 0);
}

TEST(SceneStart, DrawsFramesAndReleasesEveryGlObjectAtExit) {
    probe::reset();
    runUntilEscapeAfter(3);

    EXPECT_TRUE(probe::messageBoxes().empty());
    EXPECT_EQ(probe::swapCount(), 3);
    EXPECT_EQ(probe::glObjectsAliveAtRelease(), std::vector<std::string>{});
    expectDesktopRestored();
}

TEST(SceneStart, ReadsDataFilesWrittenWithCrLfLineBreaks) {
    DataTree data;
    for (const char* file : {"light.vs", "light.ps", "data/cube.txt"}) {
        data.write(file, withCrLf(data.read(file)));
    }
    probe::reset();
    runUntilEscapeAfter(2);

    EXPECT_TRUE(probe::messageBoxes().empty());
    EXPECT_EQ(probe::swapCount(), 2);
}

TEST(SceneStart, ErrorFilesAreOverwrittenByAFailureAndLeftAloneOtherwise) {
    DataTree data;
    data.writeOutput("shader-error.txt", "earlier compile log");
    data.writeOutput("linker-error.txt", "earlier link log");

    // A successful start touches neither file.
    probe::reset();
    runUntilEscapeAfter(1);
    EXPECT_EQ(data.readOutput("shader-error.txt"), "earlier compile log");
    EXPECT_EQ(data.readOutput("linker-error.txt"), "earlier link log");

    // A compile failure replaces the compile log and leaves the link log.
    const std::string vertexSource = data.read("light.vs");
    addToMain(data, "light.vs", "undeclaredInVertex = 1.0;");
    probe::reset();
    EXPECT_EQ(runProgram(), 0);
    const std::string compileLog = data.readOutput("shader-error.txt");
    EXPECT_NE(compileLog.find("undeclaredInVertex"), std::string::npos) << compileLog;
    EXPECT_EQ(data.readOutput("linker-error.txt"), "earlier link log");

    // A link failure replaces the link log and leaves the compile log.
    data.write("light.vs", vertexSource);
    breakTheLink(data);
    probe::reset();
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(data.readOutput("shader-error.txt"), compileLog);
    EXPECT_NE(data.readOutput("linker-error.txt").find("unresolvedShade"), std::string::npos);
}

}  // namespace
