// How torvex-convert fails: one line saying why, exit 1, and OUTPUT as it was, with nothing left
// beside it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/convert/ConverterRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDir.h"

namespace {

using testing_support::caseName;
using testing_support::PrintTo;

// One input the converter has to refuse, with the line it should answer. The test puts `input` and
// `output` under a fresh scratch folder, so cases can reuse names such as out.txt. A null `reason`
// is for wording owned by a library, and the test then checks the line's shape instead of its
// text.
struct BrokenInput {
    const char* name;
    const char* input;                 // its file name in the scratch folder
    std::optional<std::string> bytes;  // none: the input is not there
    const char* output;                // its file name in the scratch folder
    const char* reason;  // null: whatever the library says, as long as it says something
    // The input's file name as the line shows it, when that is not as it is.
    const char* shownInput = nullptr;
};

// Called while gtest collects the parameters, before any test body runs, so a fixture that can't
// be read is not reported by an assertion here.
std::string fixtureBytes(const char* name) {
    return readFileBytes(fixture(name));
}

// The escaped names are spelled out byte by byte: ESC becomes the four characters \x1b and the
// newline \x0a, which also keeps the message on one line. The PNG cut at 40 bytes keeps its 8-byte
// signature and 25-byte IHDR chunk, 33 in all, and stops inside the header of the next chunk, so
// the failure comes after a valid start.
std::vector<BrokenInput> brokenInputs() {
    return {
        {.name = "MissingModel",
         .input = "missing.obj",
         .bytes = std::nullopt,
         .output = "out.txt",
         .reason = "No such file or directory"},
        // A name cannot drive the terminal: its control characters are shown escaped.
        {.name = "ControlCharactersInTheName",
         .input = "red\x1b[31m\n.obj",
         .bytes = std::nullopt,
         .output = "out.txt",
         .reason = "No such file or directory",
         .shownInput = "red\\x1b[31m\\x0a.obj"},
        // Nor can a name the model gives for another file: a buffer's, a material library's.
        {.name = "ABufferNamedWithATitleSequence",
         .input = "title.gltf",
         .bytes = R"({"asset":{"version":"2.0"},)"
                  R"("buffers":[{"byteLength":4,"uri":"b\u001b]0;owned\u0007.bin"}]})",
         .output = "out.txt",
         .reason = "b\\x1b]0;owned\\x07.bin: No such file or directory"},
        {.name = "ALibraryNamedWithAClearScreen",
         .input = "clear.obj",
         .bytes = "mtllib m\x1b[2J.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
         .output = "out.txt",
         .reason = "m\\x1b[2J.mtl: No such file or directory"},
        {.name = "MissingImage",
         .input = "missing.png",
         .bytes = std::nullopt,
         .output = "out.tga",
         .reason = "No such file or directory"},
        {.name = "FolderAsInput",
         .input = ".",
         .bytes = std::nullopt,
         .output = "out.txt",
         .reason = "not a regular file"},
        {.name = "TextThatIsNoModel",
         .input = "notes.txt",
         .bytes = "this is not a model\n",
         .output = "out.txt",
         .reason = nullptr},
        {.name = "OnlyPointsAndLines",
         .input = "points-and-lines.obj",
         .bytes = fixtureBytes("points-and-lines.obj"),
         .output = "out.txt",
         .reason = "no triangles"},
        {.name = "TruncatedPng",
         .input = "cut.png",
         .bytes = fixtureBytes("tiny.png").substr(0, 40),
         .output = "out.tga",
         .reason = nullptr},
        {.name = "UnknownImage",
         .input = "picture.png",
         .bytes = "this is not a picture\n",
         .output = "out.tga",
         .reason = nullptr},
        // Refused from its header, before any storage is taken for its pixels.
        {.name = "ImageWiderThanThePictureLimit",
         .input = "wide.pgm",
         .bytes = "P5\n70000 1\n255\n",
         .output = "out.tga",
         .reason = "a picture of 70000 x 1; each side may be at most 16384"},
    };
}

class ConvertFailure : public testing::TestWithParam<BrokenInput> {};

// The input is written once and serves both passes. They share the folder, so the second pass also
// relies on the first having left nothing behind.
TEST_P(ConvertFailure, SaysWhyInOneLineAndLeavesOutputAsItWas) {
    const BrokenInput& c = GetParam();
    ScratchDir folder("torvex-convert-broken");
    const std::filesystem::path input = folder.path() / c.input;
    const std::filesystem::path output = folder.path() / c.output;
    // An input without bytes is never created. For the folder case the path "." then names the
    // scratch folder itself.
    if (c.bytes) {
        ASSERT_TRUE(writeFileBytes(input, *c.bytes));
    }

    // Once with no OUTPUT, once with an earlier one in place.
    for (const bool outputExists : {false, true}) {
        SCOPED_TRACE(outputExists ? "OUTPUT exists" : "no OUTPUT");
        const std::string earlier = "earlier output\n";
        if (outputExists) {
            ASSERT_TRUE(writeFileBytes(output, earlier));
        }
        // Taken after the earlier OUTPUT is written, so one comparison of names covers both
        // passes: without OUTPUT it catches a file newly made, with it one removed, and in either
        // a stray temporary.
        const std::set<std::string> before = namesIn(folder.path());

        const ConverterRun run = runConverter({input.string(), output.string()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        const std::string shown =
            c.shownInput != nullptr ? (folder.path() / c.shownInput).string() : input.string();
        const std::string prefix = "torvex-convert: " + shown + ": ";
        if (c.reason != nullptr) {
            EXPECT_EQ(run.err, prefix + c.reason + "\n");
        } else {
            // Searching backwards from position 0 can only match at the very start, so this asks
            // whether the line begins with the prefix.
            EXPECT_EQ(run.err.rfind(prefix, 0), 0u) << run.err;
            // The extra 1 is the closing newline: after a prefix of 30 characters, a bare newline
            // gives 31 and fails, while a single character of reason gives 32 and passes.
            EXPECT_GT(run.err.size(), prefix.size() + 1) << "no reason given";
            // The first newline must also be the last character. Empty output would slip through,
            // as both sides are then npos, but the two checks above reject it.
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
        }

        // No temporary left, no OUTPUT made, an earlier OUTPUT untouched.
        EXPECT_EQ(namesIn(folder.path()), before);
        // The names alone would not show an OUTPUT that was overwritten or truncated in place.
        if (outputExists) {
            EXPECT_EQ(readFileBytes(output), earlier);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BrokenInputs, ConvertFailure, testing::ValuesIn(brokenInputs()), caseName);

// Here the input is good, so the line must name OUTPUT instead. The fixture lies outside the
// scratch folder, which therefore stays empty unless the converter creates "absent".
TEST(ConvertOutput, AFolderThatIsNotThereIsNamedAsTheFailure) {
    ScratchDir folder("torvex-convert-nowhere");
    const std::filesystem::path output = folder.path() / "absent" / "cube.txt";
    const ConverterRun run = runConverter({fixture("cube.obj").string(), output.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "torvex-convert: " + output.string() +
                           ": cannot create a file in its folder: No such file or directory\n");
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

TEST(ConvertOutput, ASuccessReplacesOutputWithTheUsualPermissionsAndLeavesNothingElse) {
    ScratchDir folder("torvex-convert-replace");
    const std::filesystem::path output = folder.path() / "cube.txt";
    ASSERT_TRUE(writeFileBytes(output, "earlier output\n"));

    const ConverterRun run = runConverter({fixture("cube.obj").string(), output.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    // A cube's 6 faces make 12 triangles, and 3 vertices for each, none shared, give 36. Finding
    // this at the start also shows that the earlier text is gone.
    EXPECT_EQ(readFileBytes(output).rfind("Vertex Count: 36\n", 0), 0u);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"cube.txt"});

    // Readable as any file the user makes, not only by its owner as a temporary starts out.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat status {};
    ASSERT_EQ(::stat(output.c_str(), &status), 0);
    // The mask can only be read by setting it, hence the pair of calls that puts it straight back.
    // With a mask of 022 the expected mode is 0644; the 0777 drops the file type bits from
    // st_mode.
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

struct Misuse {
    const char* name;
    std::vector<std::string> arguments;
    const char* problem;  // the line before the usage
};

class ConvertUsage : public testing::TestWithParam<Misuse> {};

// Only the first line of the usage, compared as a prefix, so the text after it can change freely.
constexpr const char* usageLine = "Usage: torvex-convert INPUT OUTPUT [--keep-scale] [--up=AXIS]\n";

// Exit code 2 tells a wrong command line from a conversion that failed, which exits 1. No case
// creates its files, so the arguments have to be judged before INPUT is opened.
TEST_P(ConvertUsage, AMisuseShowsTheUsageOnStderrAndExits2) {
    const Misuse& c = GetParam();
    const ConverterRun run = runConverter(c.arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind(std::string("torvex-convert: ") + c.problem + "\n" + usageLine, 0), 0u)
        << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Misuses, ConvertUsage,
    testing::Values(
        Misuse{.name = "NoArguments", .arguments = {}, .problem = "expected INPUT and OUTPUT"},
        Misuse{
            .name = "OnlyInput", .arguments = {"in.obj"}, .problem = "expected INPUT and OUTPUT"},
        Misuse{.name = "ThreeFiles",
               .arguments = {"in.obj", "out.txt", "more.txt"},
               .problem = "expected INPUT and OUTPUT"},
        Misuse{.name = "UnknownOption",
               .arguments = {"in.obj", "out.txt", "--scale"},
               .problem = "unknown option --scale"},
        Misuse{.name = "KeepScaleForAnImage",
               .arguments = {"--keep-scale", "in.png", "out.tga"},
               .problem = "--keep-scale is for models; OUTPUT ends in .tga"}),
    caseName);

// Help that was asked for is a success, so the same usage goes to stdout with no problem line
// before it.
TEST(ConvertUsageHelp, HelpShowsTheUsageOnStdoutAndExits0) {
    const ConverterRun run = runConverter({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind(usageLine, 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
}

}  // namespace
