// Tests for the mesh file reader: well-formed and malformed texts, storage limits and files.
#include "scene/ModelFile.h"

#include <gtest/gtest.h>

#include <array>
#include <locale>
#include <string>

#include "tests/support/AllocationWatch.h"
#include "tests/support/LineEndings.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDirTest.h"

namespace {

using testing_support::caseName;
using testing_support::PrintTo;

using Values = std::array<float, 8>;

const std::string kThreeVertices =
    "Vertex Count: 3\n"
    "\n"
    "Data:\n"
    "\n"
    "-1.0 1.0 -1.0 0.0 0.0 0.0 0.0 -1.0\n"
    "1.0 1.0 -1.0 1.0 0.0 0.0 0.0 -1.0\n"
    "-1.0 -1.0 -1.0 0.0 1.0 0.0 0.0 -1.0\n";
const Values kThirdVertex = {-1, -1, -1, 0, 1, 0, 0, -1};

// Seven values written long enough that the file could hold a vertex by its size alone,
// so only reading the values can find the eighth missing.
const std::string kSevenLongValues =
    "1.000000 2.000000 3.000000 4.000000 5.000000 6.000000 7.000000\n";

std::string countThenData(const std::string& count, const std::string& data) {
    return "Vertex Count: " + count + "\n\nData:\n\n" + data;
}

Values valuesOf(const ModelVertex& v) {
    return {v.x, v.y, v.z, v.tu, v.tv, v.nx, v.ny, v.nz};
}

struct ModelCase {
    std::string name;
    std::string text;
    bool loads;
    int vertexCount = 0;
    int checkedVertex = 0;
    Values expected{};
};

class ModelText : public testing::TestWithParam<ModelCase> {};

TEST_P(ModelText, LoadsOrFailsLeavingNothing) {
    const ModelCase& testCase = GetParam();
    // A model left over from an earlier load must not survive a failed one.
    ModelData model;
    ASSERT_TRUE(parseModelText(kThreeVertices, model));

    const bool loaded = parseModelText(testCase.text, model);
    ASSERT_EQ(loaded, testCase.loads);
    if (!loaded) {
        EXPECT_EQ(model.vertexCount, 0);
        EXPECT_EQ(model.vertices, nullptr);
        return;
    }
    ASSERT_EQ(model.vertexCount, testCase.vertexCount);
    if (testCase.vertexCount == 0) return;
    ASSERT_NE(model.vertices, nullptr);
    const Values actual = valuesOf(model.vertices[testCase.checkedVertex]);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i], testCase.expected[i]) << "value " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    WellFormed, ModelText,
    testing::Values(
        ModelCase{.name = "LfLineBreaks",
                  .text = kThreeVertices,
                  .loads = true,
                  .vertexCount = 3,
                  .checkedVertex = 2,
                  .expected = kThirdVertex},
        ModelCase{.name = "CrLfLineBreaks",
                  .text = withCrLf(kThreeVertices),
                  .loads = true,
                  .vertexCount = 3,
                  .checkedVertex = 2,
                  .expected = kThirdVertex},
        // The reader keeps texture coordinates as written; flipping them is the GL side's.
        ModelCase{.name = "TexCoordsKeptAsWritten",
                  .text = countThenData("1", "0.5 -2.0 3.0 0.75 0.25 0.0 1.0 0.0\n"),
                  .loads = true,
                  .vertexCount = 1,
                  .checkedVertex = 0,
                  .expected = Values{0.5f, -2, 3, 0.75f, 0.25f, 0, 1, 0}},
        ModelCase{
            .name = "CountZero", .text = countThenData("0", ""), .loads = true, .vertexCount = 0},
        ModelCase{.name = "CountZeroCrLf",
                  .text = withCrLf(countThenData("0", "")),
                  .loads = true,
                  .vertexCount = 0},
        ModelCase{.name = "ValuesOverSeveralLines",
                  .text = countThenData("2", "1 2 3\n4 5\n6 7 8 9\n10 11 12 13 14 15 16\n"),
                  .loads = true,
                  .vertexCount = 2,
                  .checkedVertex = 1,
                  .expected = Values{9, 10, 11, 12, 13, 14, 15, 16}},
        ModelCase{.name = "TextAfterLastVertexIgnored",
                  .text = kThreeVertices + "end of mesh 12 x\n",
                  .loads = true,
                  .vertexCount = 3,
                  .checkedVertex = 2,
                  .expected = kThirdVertex},
        // The shortest possible file for its count: single digits, no final line break.
        ModelCase{.name = "ShortestSingleVertex",
                  .text = countThenData("1", "1 2 3 4 5 6 7 8"),
                  .loads = true,
                  .vertexCount = 1,
                  .checkedVertex = 0,
                  .expected = Values{1, 2, 3, 4, 5, 6, 7, 8}},
        ModelCase{.name = "ShortestTwoVertices",
                  .text = countThenData("2", "1 2 3 4 5 6 7 8\n8 7 6 5 4 3 2 1"),
                  .loads = true,
                  .vertexCount = 2,
                  .checkedVertex = 1,
                  .expected = Values{8, 7, 6, 5, 4, 3, 2, 1}},
        // Exactly two characters follow the second ':'. Without a blank line the second is
        // the first value's sign, with either line ending, since CR LF is one character.
        ModelCase{.name = "OneBreakAfterDataLf",
                  .text = "Vertex Count: 1\n\nData:\n-1.5 2 3 4 5 6 7 8\n",
                  .loads = true,
                  .vertexCount = 1,
                  .checkedVertex = 0,
                  .expected = Values{1.5f, 2, 3, 4, 5, 6, 7, 8}},
        ModelCase{.name = "OneBreakAfterDataCrLf",
                  .text = withCrLf("Vertex Count: 1\n\nData:\n-1.5 2 3 4 5 6 7 8\n"),
                  .loads = true,
                  .vertexCount = 1,
                  .checkedVertex = 0,
                  .expected = Values{1.5f, 2, 3, 4, 5, 6, 7, 8}},
        // A lone CR is a character of its own: the two after "Data:" are both CRs.
        ModelCase{.name = "LoneCrLineBreaks",
                  .text = "Vertex Count: 1\r\rData:\r\r1 2 3 4 5 6 7 8\r",
                  .loads = true,
                  .vertexCount = 1,
                  .checkedVertex = 0,
                  .expected = Values{1, 2, 3, 4, 5, 6, 7, 8}}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Malformed, ModelText,
    testing::Values(
        ModelCase{.name = "Empty", .text = "", .loads = false},
        ModelCase{.name = "NoColonAtAll",
                  .text = "Vertex Count 1\n\nData\n\n1 2 3 4 5 6 7 8\n",
                  .loads = false},
        ModelCase{.name = "NoSecondColon",
                  .text = "Vertex Count: 1\n\nData\n\n1 2 3 4 5 6 7 8\n",
                  .loads = false},
        ModelCase{.name = "EndsRightAfterSecondColon",
                  .text = "Vertex Count: 1\n\nData:",
                  .loads = false},
        ModelCase{.name = "CountZeroEndsRightAfterSecondColon",
                  .text = "Vertex Count: 0\n\nData:",
                  .loads = false},
        ModelCase{.name = "CountZeroEndsOneAfterSecondColon",
                  .text = "Vertex Count: 0\n\nData:\n",
                  .loads = false},
        ModelCase{.name = "CountMissing",
                  .text = "Vertex Count:\n\nData:\n\n1 2 3 4 5 6 7 8\n",
                  .loads = false},
        ModelCase{.name = "CountNotANumber",
                  .text = countThenData("three", "1 2 3 4 5 6 7 8\n"),
                  .loads = false},
        ModelCase{.name = "CountBeyondInt",
                  .text = countThenData("99999999999", "1 2 3 4 5 6 7 8\n"),
                  .loads = false},
        ModelCase{.name = "CountNegative",
                  .text = countThenData("-1", "1 2 3 4 5 6 7 8\n"),
                  .loads = false},
        ModelCase{.name = "CountTwoToThe27",
                  .text = countThenData("134217728", "1 2 3 4 5 6 7 8\n"),
                  .loads = false},
        ModelCase{.name = "CountHundredMillion",
                  .text = countThenData("100000000", "1 2 3 4 5 6 7 8\n"),
                  .loads = false},
        ModelCase{.name = "CountMoreThanFileHolds",
                  .text = countThenData("3", "1 2 3 4 5 6 7 8\n1 2 3 4 5 6 7 8\n"),
                  .loads = false},
        ModelCase{
            .name = "TooFewValues", .text = countThenData("1", kSevenLongValues), .loads = false},
        ModelCase{.name = "LastVertexMissing",
                  .text = countThenData("2", "1.000000 " + kSevenLongValues + kSevenLongValues),
                  .loads = false},
        ModelCase{.name = "TextForValue",
                  .text = countThenData("1", "1.0 2.0 3.0 four 5.0 6.0 7.0 8.0\n"),
                  .loads = false},
        ModelCase{.name = "ValueAboveFloatRange",
                  .text = countThenData("1", "1e39 2 3 4 5 6 7 8\n"),
                  .loads = false},
        ModelCase{.name = "ValueBelowFloatRange",
                  .text = countThenData("1", "1 2 3 4 5 6 7 -1e39\n"),
                  .loads = false}),
    caseName);

TEST(ModelTextStorage, ImpossibleCountsObtainNoStorage) {
    const std::string counts[] = {"100000000", "134217727", "134217728", "2147483647", "-1", "3"};
    for (const std::string& count : counts) {
        SCOPED_TRACE(count);
        ModelData model;
        allocationWatch::reset();
        EXPECT_FALSE(
            parseModelText(countThenData(count, "1 2 3 4 5 6 7 8\n1 2 3 4 5 6 7 8\n"), model));
        EXPECT_EQ(allocationWatch::requests(), 0u);
    }
}

TEST(ModelTextStorage, ObtainsThirtyTwoBytesPerVertex) {
    // Shows the watch sees the reader's storage, so the test above is not vacuous.
    ModelData model;
    allocationWatch::reset();
    ASSERT_TRUE(parseModelText(kThreeVertices, model));
    EXPECT_EQ(allocationWatch::requests(), 1u);
    EXPECT_EQ(allocationWatch::largestRequest(), 3 * sizeof(ModelVertex));
}

// Grouped thousands and a decimal comma, as some locales write numbers.
class CommaDecimal : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(ModelTextLocale, ReadsPointDecimalsWhateverTheGlobalLocale) {
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    ModelData model;
    const bool loaded =
        parseModelText(countThenData("1", "0.5 -2.25 3.0 0.75 0.25 0.0 1.0 0.0\n"), model);
    std::locale::global(previous);

    ASSERT_TRUE(loaded);
    ASSERT_EQ(model.vertexCount, 1);
    EXPECT_EQ(model.vertices[0].x, 0.5f);
    EXPECT_EQ(model.vertices[0].y, -2.25f);
    EXPECT_EQ(model.vertices[0].tv, 0.25f);
}

class ModelFileOnDisk : public ScratchDirTest {};

TEST_F(ModelFileOnDisk, ReadsCrLfBytesAsStored) {
    ModelData model;
    ASSERT_TRUE(loadModelFile(writeFile("cube.txt", withCrLf(kThreeVertices)).c_str(), model));
    ASSERT_EQ(model.vertexCount, 3);
    EXPECT_EQ(valuesOf(model.vertices[2]), kThirdVertex);
}

TEST_F(ModelFileOnDisk, UnreadablePathsFailLeavingNothing) {
    const std::string paths[] = {pathOf("missing.txt"), directory().string(), ""};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ModelData model;
        ASSERT_TRUE(parseModelText(kThreeVertices, model));
        EXPECT_FALSE(loadModelFile(path.c_str(), model));
        EXPECT_EQ(model.vertexCount, 0);
        EXPECT_EQ(model.vertices, nullptr);
    }
}

}  // namespace
