// The scene's start-up against broken data: each failure shows exactly its
// boxes, writes the driver's log where it says, and leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/BrokenShaders.h"
#include "tests/ProbeSession.h"
#include "tests/ReaderSupport.h"
#include "tests/SceneSession.h"

using namespace testing_support;

namespace {

struct BrokenData {
    const char* name;
    std::function<void(const DataTree&)> breakIt;
    std::vector<ExpectedBox> boxes;
    const char* errorFile = nullptr;  // the file that must hold the driver's log
    const char* logMentions = nullptr;
    const char* logMustNotMention = nullptr;
    const char* blockedFile = nullptr;  // a log file the program cannot open for writing
};

// The working directory is the copy's own: a directory made there under a log file's name
// takes the place of the file, which then cannot be opened for writing (root or not).
void blockOutput(const char* name) {
    std::filesystem::create_directory(name);
}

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
    // A log that cannot be written still leaves the user its box.
    {"CompileLogCannotBeWritten",
     [](const DataTree& d) {
         addToMain(d, "light.vs", "undeclaredInVertex = 1.0;");
         blockOutput("shader-error.txt");
     },
     {vertexCompileBox, shaderBox},
     nullptr,
     nullptr,
     nullptr,
     "shader-error.txt"},
    {"LinkLogCannotBeWritten",
     [](const DataTree& d) {
         breakTheLink(d);
         blockOutput("linker-error.txt");
     },
     {linkBox, shaderBox},
     nullptr,
     nullptr,
     nullptr,
     "linker-error.txt"},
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
    if (broken.errorFile != nullptr) {
        ASSERT_TRUE(data.wroteFile(broken.errorFile));
        const std::string log = data.readOutput(broken.errorFile);
        EXPECT_NE(log.find(broken.logMentions), std::string::npos) << log;
        if (broken.logMustNotMention != nullptr) {
            EXPECT_EQ(log.find(broken.logMustNotMention), std::string::npos) << log;
        }
        EXPECT_EQ(log.find('\0'), std::string::npos) << "the log's NUL was written";
    }
    for (const std::string file : {"shader-error.txt", "linker-error.txt"}) {
        if (broken.errorFile != nullptr && file == broken.errorFile) continue;
        if (broken.blockedFile != nullptr && file == broken.blockedFile) {
            EXPECT_TRUE(std::filesystem::is_empty(file)) << "written into the directory " << file;
            continue;
        }
        EXPECT_FALSE(data.wroteFile(file)) << file;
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
    expectDesktopRestored();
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
