// Tests for the shader source loader: line-break folding, exact lengths and unreadable files.
#include "import/own/ShaderSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDirTest.h"

namespace {

using testing_support::caseName;
using testing_support::PrintTo;

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// fileBytes goes to disk as it stands, and expected is the text after folding. Neither may hold a
// zero byte, because the test measures the result with strlen.
struct SourceCase {
    std::string name;
    std::string fileBytes;
    std::string expected;
};

// Uses WithParamInterface rather than TestWithParam because ScratchDirTest already brings in
// testing::Test, which a fixture may inherit only once.
class ShaderSource : public ScratchDirTest, public testing::WithParamInterface<SourceCase> {};

TEST_P(ShaderSource, GivesFoldedTextOfMatchingLength) {
    const SourceCase& testCase = GetParam();
    const std::string path = writeFile("shader.glsl", testCase.fileBytes);
    const std::unique_ptr<char[]> source(loadSourceFile(path.c_str()));
    // Has to end the test on null, since strlen below would read through the pointer.
    ASSERT_NE(source, nullptr);
    // The terminator must follow the shortened text: CrLfFolded writes 19 bytes and has to end
    // after 16.
    EXPECT_EQ(std::strlen(source.get()), testCase.expected.size());
    EXPECT_EQ(std::string(source.get()), testCase.expected);
}

// A carriage return is dropped only when a line feed comes directly after it. In CrBeforeCrLf the
// first one stays and the second goes, which leaves a new CR LF pair that is not folded again.
INSTANTIATE_TEST_SUITE_P(
    LineBreaks, ShaderSource,
    testing::Values(
        SourceCase{.name = "LfUnchanged",
                   .fileBytes = "void main()\n{\n}\n",
                   .expected = "void main()\n{\n}\n"},
        SourceCase{.name = "CrLfFolded",
                   .fileBytes = "void main()\r\n{\r\n}\r\n",
                   .expected = "void main()\n{\n}\n"},
        SourceCase{.name = "BlankCrLfLines", .fileBytes = "a\r\n\r\nb", .expected = "a\n\nb"},
        SourceCase{.name = "LoneCrKept", .fileBytes = "a\rb", .expected = "a\rb"},
        SourceCase{.name = "CrBeforeCrLf", .fileBytes = "a\r\r\nb", .expected = "a\r\nb"},
        SourceCase{.name = "LfCrNotAPair", .fileBytes = "a\n\rb", .expected = "a\n\rb"},
        SourceCase{.name = "CrAtEnd", .fileBytes = "a\r", .expected = "a\r"},
        SourceCase{.name = "HighBytesKept",
                   .fileBytes = "// caf\xC3\xA9\r\n",
                   .expected = "// caf\xC3\xA9\n"},
        // Longer than any stdio buffer, so pairs straddle the reads beneath.
        SourceCase{.name = "LongCrLfFile",
                   .fileBytes = repeated("line;\r\n", 3000),
                   .expected = repeated("line;\n", 3000)},
        SourceCase{.name = "EmptyFile", .fileBytes = "", .expected = ""}),
    caseName);

class ShaderSourceUnreadable : public ScratchDirTest {};

// On Linux a directory can be opened for reading and only the read fails, so a check of the open
// alone would not give null for it.
TEST_F(ShaderSourceUnreadable, MissingFileOrDirectoryGivesNull) {
    const std::string paths[] = {pathOf("missing.glsl"), directory().string(), ""};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(loadSourceFile(path.c_str()), nullptr);
    }
}

}  // namespace
