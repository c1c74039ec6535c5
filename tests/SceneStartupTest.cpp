// The scene's start-up against broken data: each failure shows exactly its
// boxes, writes the driver's log where it says, and leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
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
    // The line on stderr that says why, before the boxes; "{limit}" and "{limit + 1}" stand
    // for the driver's largest texture side and one more.
    std::string reason;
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

// A TGA header for an uncompressed 32-bit picture of width x height, bottom row first.
std::string tgaHeader(unsigned width, unsigned height) {
    std::string header(18, '\0');
    header[2] = 2;
    header[12] = static_cast<char>(width & 0xFF);
    header[13] = static_cast<char>(width >> 8);
    header[14] = static_cast<char>(height & 0xFF);
    header[15] = static_cast<char>(height >> 8);
    header[16] = 32;
    return header;
}

std::string withTextureLimit(std::string text) {
    if (text.find("{limit") == std::string::npos) return text;
    for (const auto& [name, value] :
         {std::pair{"{limit + 1}", maxTextureSize() + 1}, std::pair{"{limit}", maxTextureSize()}}) {
        for (std::size_t at; (at = text.find(name)) != std::string::npos;) {
            text.replace(at, std::strlen(name), std::to_string(value));
        }
    }
    return text;
}

const std::string meshPath = "torvex: ../Torvex/data/cube.txt: ";
const std::string texturePath = "torvex: ../Torvex/data/opengl.tga: ";
const std::string notCompiled =
    "torvex: ../Torvex/light.vs: does not compile; the compiler's log is in shader-error.txt";
const std::string notLinked =
    "torvex: ../Torvex/light.vs: does not link with ../Torvex/light.ps; the linker's log is in "
    "linker-error.txt";

const BrokenData brokenData[] = {
    {.name = "ModelFileMissing",
     .breakIt = [](const DataTree& d) { d.remove("data/cube.txt"); },
     .boxes = {modelBox},
     .reason = meshPath + "No such file or directory"},
    {.name = "ModelFileWithoutHeadings",
     .breakIt = [](const DataTree& d) { d.write("data/cube.txt", "36\n-1 1 -1 0 0 0 0 -1\n"); },
     .boxes = {modelBox},
     .reason = meshPath + "no ':' before the vertex count"},
    // Line 7 of our cube holds its third vertex; lines count from 1 in the file as stored.
    {.name = "ModelValueWithAComma",
     .breakIt =
         [](const DataTree& d) {
             d.edit("data/cube.txt", [](std::string& mesh) {
                 mesh = withCrLf(mesh);
                 std::size_t line = 0;
                 for (int seen = 0; seen < 6; ++seen) line = mesh.find('\n', line) + 1;
                 mesh.replace(mesh.find('.', line), 1, ",");
             });
         },
     .boxes = {modelBox},
     .reason = meshPath + "line 7: expected a number, found \"-1,0\""},
    {.name = "ModelCountBeyondItsData",
     .breakIt =
         [](const DataTree& d) {
             d.edit("data/cube.txt",
                    [](std::string& mesh) { mesh.replace(mesh.find("36"), 2, "37"); });
         },
     .boxes = {modelBox},
     .reason = meshPath + "37 vertices announced, the data ends after 36"},
    {.name = "ModelFileIsAFifo",
     .breakIt =
         [](const DataTree& d) {
             d.remove("data/cube.txt");
             ASSERT_EQ(mkfifo(d.pathOf("data/cube.txt").c_str(), 0644), 0);
         },
     .boxes = {modelBox},
     .reason = meshPath + "not a regular file"},
    {.name = "TextureMissing",
     .breakIt = [](const DataTree& d) { d.remove("data/opengl.tga"); },
     .boxes = {modelBox},
     .reason = texturePath + "No such file or directory"},
    {.name = "Texture24Bit",
     .breakIt =
         [](const DataTree& d) {
             d.edit("data/opengl.tga", [](std::string& tga) { tga[16] = 24; });
         },
     .boxes = {modelBox},
     .reason = texturePath + "24 bits per pixel; only 32-bit uncompressed true-colour images "
                             "are read"},
    // A whole, valid picture that the driver cannot hold: glTexImage2D would fail and the
    // model would be drawn black.
    {.name = "TextureWiderThanTheDriverAllows",
     .breakIt =
         [](const DataTree& d) {
             const unsigned width = static_cast<unsigned>(maxTextureSize()) + 1;
             d.write("data/opengl.tga", tgaHeader(width, 1) + std::string(width * 4, '\x7f'));
         },
     .boxes = {modelBox},
     .reason = texturePath + "{limit + 1} x 1 is over this driver's texture size limit of {limit}"},
    {.name = "TextureIsADirectory",
     .breakIt =
         [](const DataTree& d) {
             d.remove("data/opengl.tga");
             std::filesystem::create_directory(d.pathOf("data/opengl.tga"));
         },
     .boxes = {modelBox},
     .reason = texturePath + "not a regular file"},
    {.name = "VertexSourceMissing",
     .breakIt = [](const DataTree& d) { d.remove("light.vs"); },
     .boxes = {shaderBox},
     .reason = "torvex: ../Torvex/light.vs: No such file or directory"},
    // A device reads without end; it is refused before a byte is read.
    {.name = "VertexSourceIsADevice",
     .breakIt =
         [](const DataTree& d) {
             d.remove("light.vs");
             std::filesystem::create_symlink("/dev/zero", d.pathOf("light.vs"));
         },
     .boxes = {shaderBox},
     .reason = "torvex: ../Torvex/light.vs: not a regular file"},
    {.name = "FragmentSourceMissing",
     .breakIt = [](const DataTree& d) { d.remove("light.ps"); },
     .boxes = {shaderBox},
     .reason = "torvex: ../Torvex/light.ps: No such file or directory"},
    {.name = "VertexShaderDoesNotCompile",
     .breakIt = [](const DataTree& d) { addToMain(d, "light.vs", "undeclaredInVertex = 1.0;"); },
     .boxes = {vertexCompileBox, shaderBox},
     .reason = notCompiled,
     .errorFile = "shader-error.txt",
     .logMentions = "undeclaredInVertex"},
    {.name = "FragmentShaderDoesNotCompile",
     .breakIt = [](const DataTree& d) { addToMain(d, "light.ps", "undeclaredInFragment = 1.0;"); },
     .boxes = {fragmentCompileBox, shaderBox},
     .reason = "torvex: ../Torvex/light.ps: does not compile; the compiler's log is in "
               "shader-error.txt",
     .errorFile = "shader-error.txt",
     .logMentions = "undeclaredInFragment"},
    {.name = "NeitherShaderCompiles",
     .breakIt =
         [](const DataTree& d) {
             addToMain(d, "light.vs", "undeclaredInVertex = 1.0;");
             addToMain(d, "light.ps", "undeclaredInFragment = 1.0;");
         },
     .boxes = {vertexCompileBox, shaderBox},
     .reason = notCompiled,
     .errorFile = "shader-error.txt",
     .logMentions = "undeclaredInVertex",
     .logMustNotMention = "undeclaredInFragment"},
    {.name = "ProgramDoesNotLink",
     .breakIt = breakTheLink,
     .boxes = {linkBox, shaderBox},
     .reason = notLinked,
     .errorFile = "linker-error.txt",
     .logMentions = "unresolvedShade"},
    // A log that cannot be written still leaves the user its box.
    {.name = "CompileLogCannotBeWritten",
     .breakIt =
         [](const DataTree& d) {
             addToMain(d, "light.vs", "undeclaredInVertex = 1.0;");
             blockOutput("shader-error.txt");
         },
     .boxes = {vertexCompileBox, shaderBox},
     .reason = notCompiled,
     .blockedFile = "shader-error.txt"},
    {.name = "LinkLogCannotBeWritten",
     .breakIt =
         [](const DataTree& d) {
             breakTheLink(d);
             blockOutput("linker-error.txt");
         },
     .boxes = {linkBox, shaderBox},
     .reason = notLinked,
     .blockedFile = "linker-error.txt"},
};

class BrokenDataStart : public testing::TestWithParam<BrokenData> {};

TEST_P(BrokenDataStart, ShowsItsBoxesWritesTheLogAndReleasesEverything) {
    const BrokenData& broken = GetParam();
    DataTree data;
    broken.breakIt(data);
    probe::reset();
    // Should the start wrongly succeed, the program still ends.
    probe::afterSwaps(1, [] { probe::pressKey(VK_ESCAPE); });

    testing::internal::CaptureStderr();
    EXPECT_EQ(runProgram(), 0);
    const std::string errors = testing::internal::GetCapturedStderr();

    // The reason comes first, then each box's own line.
    EXPECT_EQ(errors.substr(0, errors.find('\n')), withTextureLimit(broken.reason)) << errors;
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
