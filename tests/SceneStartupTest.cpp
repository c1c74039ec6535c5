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

#include "scene/SceneTexts.h"
#include "tests/support/BrokenShaders.h"
#include "tests/support/DataTree.h"
#include "tests/support/ExpectedBoxes.h"
#include "tests/support/GlSession.h"
#include "tests/support/LineEndings.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ProgramTest.h"

using namespace testing_support;

namespace {

using testing_support::PrintTo;

struct BrokenData {
    const char* name;
    std::function<void(const DataTree&)> breakIt;
    std::vector<ExpectedBox> boxes;
    // The line on stderr that says why, before the boxes; "{limit}" and "{limit + 1}" stand
    // for the driver's largest texture side and one more, "{run}" for the full path of
    // the folder the program runs in.
    std::string reason;
    const char* errorFile = nullptr;    // the file that must hold the driver's log
    const char* logMentions = nullptr;  // in the log file, or on stderr where it was blocked
    const char* logMustNotMention = nullptr;
    const char* blockedFile = nullptr;  // a log file the program cannot open for writing
};

// A directory made under a log file's name takes the place of the file, which then cannot
// be opened for writing (root or not).
void blockOutput(const DataTree& data, const char* file) {
    std::filesystem::create_directory(data.pathOf(file));
}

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

// The line the program writes for a file it could not use.
std::string reasonLine(const char* file, const std::string& reason) {
    return std::string("torvex: ") + file + ": " + reason;
}

const char* const mesh = sceneText::modelFile;
const char* const texture = sceneText::textureFile;
const char* const vertexShader = sceneText::vertexShaderFile;
const char* const fragmentShader = sceneText::fragmentShaderFile;
const char* const compileLog = sceneText::shaderErrorFile;
const char* const linkLog = sceneText::linkerErrorFile;

const std::string notCompiled =
    reasonLine(vertexShader, "does not compile; the compiler's log is in {run}/shader-error.txt");
const std::string notLinked =
    reasonLine(vertexShader, std::string("does not link with ") + fragmentShader +
                                 "; the linker's log is in {run}/linker-error.txt");

const BrokenData brokenData[] = {
    {.name = "ModelFileMissing",
     .breakIt = [](const DataTree& d) { d.remove(mesh); },
     .boxes = {modelBox},
     .reason = reasonLine(mesh, "No such file or directory")},
    {.name = "ModelFileWithoutHeadings",
     .breakIt = [](const DataTree& d) { d.write(mesh, "36\n-1 1 -1 0 0 0 0 -1\n"); },
     .boxes = {modelBox},
     .reason = reasonLine(mesh, "no ':' before the vertex count")},
    // Line 7 of our cube holds its third vertex; lines count from 1 in the file as stored.
    {.name = "ModelValueWithAComma",
     .breakIt =
         [](const DataTree& d) {
             d.edit(mesh, [](std::string& mesh) {
                 mesh = withCrLf(mesh);
                 std::size_t line = 0;
                 for (int seen = 0; seen < 6; ++seen) line = mesh.find('\n', line) + 1;
                 mesh.replace(mesh.find('.', line), 1, ",");
             });
         },
     .boxes = {modelBox},
     .reason = reasonLine(mesh, "line 7: expected a number, found \"-1,0\"")},
    {.name = "ModelCountBeyondItsData",
     .breakIt =
         [](const DataTree& d) {
             d.edit(mesh, [](std::string& mesh) { mesh.replace(mesh.find("36"), 2, "37"); });
         },
     .boxes = {modelBox},
     .reason = reasonLine(mesh, "37 vertices announced, the data ends after 36")},
    {.name = "ModelFileIsAFifo",
     .breakIt =
         [](const DataTree& d) {
             d.remove(mesh);
             ASSERT_EQ(mkfifo(d.pathOf(mesh).c_str(), 0644), 0);
         },
     .boxes = {modelBox},
     .reason = reasonLine(mesh, "not a regular file")},
    {.name = "TextureMissing",
     .breakIt = [](const DataTree& d) { d.remove(texture); },
     .boxes = {modelBox},
     .reason = reasonLine(texture, "No such file or directory")},
    {.name = "Texture24Bit",
     .breakIt = [](const DataTree& d) { d.edit(texture, [](std::string& tga) { tga[16] = 24; }); },
     .boxes = {modelBox},
     .reason = reasonLine(texture,
                          "24 bits per pixel; only 32-bit uncompressed true-colour images "
                          "are read")},
    // A whole, valid picture that the driver cannot hold: glTexImage2D would fail and the
    // model would be drawn black.
    {.name = "TextureWiderThanTheDriverAllows",
     .breakIt =
         [](const DataTree& d) {
             const unsigned width = static_cast<unsigned>(maxTextureSize()) + 1;
             d.write(texture, tgaHeader(width, 1) + std::string(width * 4, '\x7f'));
         },
     .boxes = {modelBox},
     .reason = reasonLine(texture,
                          "{limit + 1} x 1 is over this driver's texture size limit of {limit}")},
    {.name = "TextureIsADirectory",
     .breakIt =
         [](const DataTree& d) {
             d.remove(texture);
             std::filesystem::create_directory(d.pathOf(texture));
         },
     .boxes = {modelBox},
     .reason = reasonLine(texture, "not a regular file")},
    {.name = "VertexSourceMissing",
     .breakIt = [](const DataTree& d) { d.remove(vertexShader); },
     .boxes = {shaderBox},
     .reason = reasonLine(vertexShader, "No such file or directory")},
    // A device reads without end; it is refused before a byte is read.
    {.name = "VertexSourceIsADevice",
     .breakIt =
         [](const DataTree& d) {
             d.remove(vertexShader);
             std::filesystem::create_symlink("/dev/zero", d.pathOf(vertexShader));
         },
     .boxes = {shaderBox},
     .reason = reasonLine(vertexShader, "not a regular file")},
    {.name = "FragmentSourceMissing",
     .breakIt = [](const DataTree& d) { d.remove(fragmentShader); },
     .boxes = {shaderBox},
     .reason = reasonLine(fragmentShader, "No such file or directory")},
    {.name = "VertexShaderDoesNotCompile",
     .breakIt = [](const DataTree& d) { addToMain(d, vertexShader, "undeclaredInVertex = 1.0;"); },
     .boxes = {vertexCompileBox, shaderBox},
     .reason = notCompiled,
     .errorFile = compileLog,
     .logMentions = "undeclaredInVertex"},
    {.name = "FragmentShaderDoesNotCompile",
     .breakIt =
         [](const DataTree& d) { addToMain(d, fragmentShader, "undeclaredInFragment = 1.0;"); },
     .boxes = {fragmentCompileBox, shaderBox},
     .reason = reasonLine(fragmentShader,
                          "does not compile; the compiler's log is in {run}/shader-error.txt"),
     .errorFile = compileLog,
     .logMentions = "undeclaredInFragment"},
    {.name = "NeitherShaderCompiles",
     .breakIt =
         [](const DataTree& d) {
             addToMain(d, vertexShader, "undeclaredInVertex = 1.0;");
             addToMain(d, fragmentShader, "undeclaredInFragment = 1.0;");
         },
     .boxes = {vertexCompileBox, shaderBox},
     .reason = notCompiled,
     .errorFile = compileLog,
     .logMentions = "undeclaredInVertex",
     .logMustNotMention = "undeclaredInFragment"},
    {.name = "ProgramDoesNotLink",
     .breakIt = breakTheLink,
     .boxes = {linkBox, shaderBox},
     .reason = notLinked,
     .errorFile = linkLog,
     .logMentions = "unresolvedShade"},
    // A log that cannot be written still leaves the user its box, and the log itself
    // on stderr.
    {.name = "CompileLogCannotBeWritten",
     .breakIt =
         [](const DataTree& d) {
             addToMain(d, vertexShader, "undeclaredInVertex = 1.0;");
             blockOutput(d, compileLog);
         },
     .boxes = {vertexCompileBox, shaderBox},
     .reason = reasonLine(vertexShader,
                          "does not compile; shader-error.txt could not be written (Is a "
                          "directory); the compiler's log follows"),
     .logMentions = "undeclaredInVertex",
     .blockedFile = compileLog},
    {.name = "LinkLogCannotBeWritten",
     .breakIt =
         [](const DataTree& d) {
             breakTheLink(d);
             blockOutput(d, linkLog);
         },
     .boxes = {linkBox, shaderBox},
     .reason = reasonLine(vertexShader, std::string("does not link with ") + fragmentShader +
                                            "; linker-error.txt could not be written (Is a "
                                            "directory); the linker's log follows"),
     .logMentions = "unresolvedShade",
     .blockedFile = linkLog},
};

class BrokenDataStart : public ProgramTest, public testing::WithParamInterface<BrokenData> {};

TEST_P(BrokenDataStart, ShowsItsBoxesWritesTheLogAndReleasesEverything) {
    const BrokenData& broken = GetParam();
    DataTree data;
    broken.breakIt(data);
    std::string reason = withTextureLimit(broken.reason);
    if (const std::size_t at = reason.find("{run}"); at != std::string::npos) {
        const std::filesystem::path run =
            std::filesystem::path(data.pathOf(compileLog)).parent_path();
        reason.replace(at, 5, std::filesystem::canonical(run).string());
    }
    // Should the start wrongly succeed, the program still ends.
    probe::afterSwaps(1, [] { probe::pressKey(VK_ESCAPE); });

    testing::internal::CaptureStderr();
    EXPECT_EQ(runProgram(), 0);
    const std::string errors = testing::internal::GetCapturedStderr();

    // The reason comes first, then each box's own line.
    EXPECT_EQ(errors.substr(0, errors.find('\n')), reason) << errors;
    expectBoxes(broken.boxes);
    expectDesktopRestored();
    EXPECT_EQ(probe::swapCount(), 0);
    if (broken.errorFile != nullptr) {
        ASSERT_TRUE(data.exists(broken.errorFile));
        const std::string log = data.read(broken.errorFile);
        EXPECT_NE(log.find(broken.logMentions), std::string::npos) << log;
        if (broken.logMustNotMention != nullptr) {
            EXPECT_EQ(log.find(broken.logMustNotMention), std::string::npos) << log;
        }
        EXPECT_EQ(log.find('\0'), std::string::npos) << "the log's NUL was written";
    }
    if (broken.blockedFile != nullptr) {
        EXPECT_NE(errors.find(broken.logMentions), std::string::npos) << errors;
    }
    for (const std::string file : {compileLog, linkLog}) {
        if (broken.errorFile != nullptr && file == broken.errorFile) continue;
        if (broken.blockedFile != nullptr && file == broken.blockedFile) {
            EXPECT_TRUE(std::filesystem::is_empty(data.pathOf(file)))
                << "written into the directory " << file;
            continue;
        }
        EXPECT_FALSE(data.exists(file)) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(EachFailure, BrokenDataStart, testing::ValuesIn(brokenData), caseName);

class SceneStart : public ProgramTest {};

void runUntilEscapeAfter(int swaps) {
    probe::afterSwaps(swaps, [] { probe::pressKey(VK_ESCAPE); });
    EXPECT_EQ(runProgram(), 0);
}

// A start that nothing stops: the frames drawn until Escape, no box, nothing left behind.
void expectCleanRun(int frames) {
    runUntilEscapeAfter(frames);
    EXPECT_TRUE(probe::messageBoxes().empty());
    EXPECT_EQ(probe::swapCount(), frames);
    expectDesktopRestored();
}

TEST_F(SceneStart, DrawsFramesAndReleasesEveryGlObjectAtExit) {
    expectCleanRun(3);
}

TEST_F(SceneStart, ReadsDataFilesWrittenWithCrLfLineBreaks) {
    DataTree data;
    for (const char* file : {vertexShader, fragmentShader, mesh}) {
        data.write(file, withCrLf(data.read(file)));
    }
    expectCleanRun(2);
}

TEST_F(SceneStart, ErrorFilesAreOverwrittenByAFailureAndLeftAloneOtherwise) {
    DataTree data;
    data.write(compileLog, "earlier compile log");
    data.write(linkLog, "earlier link log");

    // A successful start touches neither file.
    expectCleanRun(1);
    EXPECT_EQ(data.read(compileLog), "earlier compile log");
    EXPECT_EQ(data.read(linkLog), "earlier link log");

    // A compile failure replaces the compile log and leaves the link log. Each run starts
    // on a fresh probe, as a start in a new process would.
    const std::string vertexSource = data.read(vertexShader);
    addToMain(data, vertexShader, "undeclaredInVertex = 1.0;");
    probe::reset();
    EXPECT_EQ(runProgram(), 0);
    const std::string compilerLog = data.read(compileLog);
    EXPECT_NE(compilerLog.find("undeclaredInVertex"), std::string::npos) << compilerLog;
    EXPECT_EQ(data.read(linkLog), "earlier link log");

    // A link failure replaces the link log and leaves the compile log.
    data.write(vertexShader, vertexSource);
    breakTheLink(data);
    probe::reset();
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(data.read(compileLog), compilerLog);
    EXPECT_NE(data.read(linkLog).find("unresolvedShade"), std::string::npos);
}

}  // namespace
