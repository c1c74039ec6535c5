// Tests for the mesh file reader: well-formed and malformed texts, storage limits and files.
#include "import/own/ModelFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <locale>
#include <string>
#include <vector>

#include "platform/LoadFailure.h"

#include "tests/support/AllocationWatch.h"
#include "tests/support/LineEndings.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDirTest.h"

namespace {

using testing_support::caseName;
using testing_support::PrintTo;

using Values = std::array<float, 8>;

// A valid text that doubles as the earlier model in tests that check what a failed load leaves
// behind, so it must keep parsing. Its last row has to stay equal to kThirdVertex, which is
// compared against it.
const std::string kThreeVertices =
    "Vertex Count: 3\n"
    "\n"
    "Data:\n"
    "\n"
    "-1.0 1.0 -1.0 0.0 0.0 0.0 0.0 -1.0\n"
    "1.0 1.0 -1.0 1.0 0.0 0.0 0.0 -1.0\n"
    "-1.0 -1.0 -1.0 0.0 1.0 0.0 0.0 -1.0\n";
// In the file's order: position, texture coordinates, normal. Whole numbers are exact in a float,
// so the tests can compare with == and no tolerance.
const Values kThirdVertex = {-1, -1, -1, 0, 1, 0, 0, -1};

// Seven values written long enough that the file could hold a vertex by its size alone,
// so only reading the values can find the eighth missing.
const std::string kSevenLongValues =
    "1.000000 2.000000 3.000000 4.000000 5.000000 6.000000 7.000000\n";

std::string countThenData(const std::string& count, const std::string& data) {
    return "Vertex Count: " + count + "\n\nData:\n\n" + data;
}

// Lists the fields in the order the file stores them, so element i is the i-th number of the
// vertex's text: element 4, for example, is tv.
Values valuesOf(const ModelVertex& v) {
    return {v.x, v.y, v.z, v.tu, v.tv, v.nx, v.ny, v.nz};
}

// A row for a text that must be refused sets just name, text and loads. The remaining fields are
// read only after a successful load, and checkedVertex and expected only when vertexCount is above
// zero.
struct ModelCase {
    std::string name;
    std::string text;
    bool loads;
    int vertexCount = 0;
    int checkedVertex = 0;
    Values expected{};
};

class ModelText : public testing::TestWithParam<ModelCase> {};

// Both parses go into the same model, so each row also shows that a second load replaces or clears
// what the first one stored.
TEST_P(ModelText, LoadsOrFailsLeavingNothing) {
    const ModelCase& testCase = GetParam();
    // A model left over from an earlier load must not survive a failed one.
    ModelData model;
    ASSERT_TRUE(parseModelText(kThreeVertices, model));

    // A wrong verdict ends the test here, since the checks below depend on which way the parse
    // went.
    const bool loaded = parseModelText(testCase.text, model);
    ASSERT_EQ(loaded, testCase.loads);
    if (!loaded) {
        // A refusal must clear the count as well as the storage: a count still at 3 beside an
        // empty vertex array would send a caller past its end.
        EXPECT_EQ(model.vertexCount, 0);
        EXPECT_TRUE(model.vertices.empty());
        return;
    }
    ASSERT_EQ(model.vertexCount, testCase.vertexCount);
    // A mesh of no vertices is a valid result, but it has nothing to index, so the test must stop
    // before it looks at checkedVertex.
    if (testCase.vertexCount == 0) return;
    ASSERT_FALSE(model.vertices.empty());
    const Values actual = valuesOf(model.vertices[testCase.checkedVertex]);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // The comparison is exact on purpose. The expected numbers, such as 0.75 and -1.5, have
        // exact float forms, so a correct reader has no rounding to excuse.
        EXPECT_EQ(actual[i], testCase.expected[i]) << "value " << i;
    }
}

// Where a row checks the last vertex, a value lost or read twice earlier shows up as a shift. In
// ValuesOverSeveralLines, vertex 1 begins with the 9 that ends the third line, so line breaks
// cannot be what separates vertices.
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

// The rows fail at different stages. Some lack a ':' or one of the two characters after the
// second, which even a count of zero needs. Others have a count that is no usable int or is too
// large for the text: three vertices need at least 24 digits and 23 separators, 47 characters, and
// CountMoreThanFileHolds gives 32. The rest fail in the values: LastVertexMissing holds 15 of its
// 16, and 1e39 is past the largest float, about 3.4e38.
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

// The count has to be judged against the text's length before storage is requested; otherwise a
// few bytes of heading could make the reader ask for gigabytes.
TEST(ModelTextStorage, ImpossibleCountsObtainNoStorage) {
    // "3" is the near miss, as the data below holds two vertices. 134217728 is 2^27, which at 32
    // bytes a vertex comes to 2^32 bytes, and 134217727 is the last count below that.
    const std::string counts[] = {"100000000", "134217727", "134217728", "2147483647", "-1", "3"};
    for (const std::string& count : counts) {
        SCOPED_TRACE(count);
        ModelData model;
        allocationWatch::reset();
        EXPECT_FALSE(
            parseModelText(countThenData(count, "1 2 3 4 5 6 7 8\n1 2 3 4 5 6 7 8\n"), model));
        // Zero can hold only while the watch leaves out the strings that build the text, since
        // they are made after the reset.
        EXPECT_EQ(allocationWatch::requests(), 0u);
    }
}

TEST(ModelTextStorage, ObtainsThirtyTwoBytesPerVertex) {
    // Shows the watch sees the reader's storage, so the test above is not vacuous.
    ModelData model;
    // The reset comes right before the parse, so requests made by earlier tests or by the set-up
    // are not counted.
    allocationWatch::reset();
    ASSERT_TRUE(parseModelText(kThreeVertices, model));
    // One request means the storage is sized once from the announced count; growing it vertex by
    // vertex would show up as more.
    EXPECT_EQ(allocationWatch::requests(), 1u);
    // Eight four-byte floats make 32 bytes a vertex, so 96 bytes for these three.
    EXPECT_EQ(allocationWatch::largestRequest(), 3 * sizeof(ModelVertex));
}

// Grouped thousands and a decimal comma, as some locales write numbers.
class CommaDecimal : public std::numpunct<char> {
protected:
    // Together with the separator below, this gives '.' the meaning of a thousands mark, so a
    // reader that followed the global locale would not take "0.5" as one half.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character's value is the group size, so this is the number 3 and not the digit '3'.
    std::string do_grouping() const override { return "\3"; }
};

// The global locale is shared by the whole process, so the test swaps it for the one parse and
// puts it back before checking anything.
TEST(ModelTextLocale, ReadsPointDecimalsWhateverTheGlobalLocale) {
    // The new locale takes ownership of the facet and deletes it with its last copy, so there is
    // no matching delete. The call returns the locale it replaces, which is kept for the restore.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    ModelData model;
    const bool loaded =
        parseModelText(countThenData("1", "0.5 -2.25 3.0 0.75 0.25 0.0 1.0 0.0\n"), model);
    // This must come before the ASSERT lines: a failing one returns from the test at once and
    // would leave the comma locale set for the tests that follow.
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
    // The string from writeFile lives until the end of the full expression, so its c_str() stays
    // valid throughout the load.
    ASSERT_TRUE(loadModelFile(writeFile("cube.txt", withCrLf(kThreeVertices)).c_str(), model));
    ASSERT_EQ(model.vertexCount, 3);
    EXPECT_EQ(valuesOf(model.vertices[2]), kThirdVertex);
}

TEST_F(ModelFileOnDisk, UnreadablePathsFailLeavingNothing) {
    // A directory is listed beside the missing file because some systems let it be opened and fail
    // only when it is read, which is a different path to the same refusal.
    const std::string paths[] = {pathOf("missing.txt"), directory().string(), ""};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ModelData model;
        // Without an earlier mesh in the model, the checks for an empty one would pass even if a
        // failed load cleared nothing.
        ASSERT_TRUE(parseModelText(kThreeVertices, model));
        EXPECT_FALSE(loadModelFile(path.c_str(), model));
        EXPECT_EQ(model.vertexCount, 0);
        EXPECT_TRUE(model.vertices.empty());
    }
}

// The file is read through a window and in parts that end anywhere: wherever the text is
// cut, a file reads as the same text in memory does, with the same reason when it is
// refused.
constexpr unsigned fileThreadCounts[] = {0, 1, 2, 3, 5};
// What one read of the file takes at a time: a cut falls at this offset.
constexpr std::size_t windowBytes = 64 * 1024;

// Holds the outcome of one read, from memory or from a file, so that verdict, reason and mesh can
// be compared as a unit.
struct FileRead {
    bool loaded = false;
    std::string reason;
    ModelData model;
};

// The reference that file reads are held to: the same text parsed from memory on a single thread,
// with no window and no split.
FileRead readText(const std::string& text) {
    FileRead read;
    LoadFailure failure;
    read.loaded = parseModelText(text, read.model, &failure, 1);
    // The reason is taken after a success too, so expectSameRead also compares what the two
    // readers report when they accept.
    read.reason = failure.text();
    return read;
}

// The counterpart of readText for a file. The reading argument picks the thread count and whether
// v is turned over; {} leaves both at their defaults.
FileRead readFile(const std::string& path, ModelReading reading) {
    FileRead read;
    LoadFailure failure;
    read.loaded = loadModelFile(path.c_str(), read.model, &failure, reading);
    read.reason = failure.text();
    return read;
}

// A failing ASSERT here returns from this helper alone, so the calling loop goes on to its next
// thread count or cut.
void expectSameRead(const FileRead& file, const FileRead& text) {
    ASSERT_EQ(file.loaded, text.loaded) << file.reason;
    EXPECT_EQ(file.reason, text.reason);
    ASSERT_EQ(file.model.vertexCount, text.model.vertexCount);
    // Refused reads and empty meshes end here, before memcmp is handed the data pointer of storage
    // that may not exist.
    if (text.model.vertexCount == 0) return;
    // Comparing bytes tells -0.0 from 0.0, which == would treat as equal. The varied values do
    // contain "-0".
    EXPECT_EQ(std::memcmp(file.model.vertices.data(), text.model.vertices.data(),
                          sizeof(ModelVertex) * static_cast<std::size_t>(text.model.vertexCount)),
              0);
}

// Values of every width, a number longer than a part's overlap and one longer than the
// window, mixed separators and CR LF, so the cuts fall inside and between all of them.
std::string variedValues(int vertices) {
    std::string data;
    // The longest text printed here has nine characters, such as "-3.000000", so it fits with room
    // to spare.
    char value[32];
    for (int i = 0; i < vertices * 8; ++i) {
        // Value 5603 is the fourth of vertex 700: 300 zeros and then 1.25, which still reads as
        // 1.25.
        if (i == 8 * 700 + 3) {
            // Leading zeros lengthen the number without changing it, so a cut inside them must not
            // end the number or start a new one.
            data += std::string(300, '0') + "1.25";
        } else if (i == 8 * 1500 + 6) {
            // Value 12006, the seventh of vertex 1500, is -0.05 behind more zeros than one window
            // holds, so no single window can contain it whole. Callers must ask for more than 1500
            // vertices to get it.
            data += "-" + std::string(windowBytes + 10, '0') + "0.5e-1";
        } else {
            // Precision runs from 0 to 6 digits and the steps are 1/128 from -3 up to 4.90625. For
            // i = 8 that is -2.9375 with one digit, written "-2.9"; for i = 350 it is -0.265625
            // with none, written "-0".
            std::snprintf(value, sizeof value, "%.*f", i % 7, (i % 1013) * 0.0078125 - 3.0);
            data += value;
        }
        // Even vertices end in CR LF and odd ones in LF. Within a vertex, a value whose index
        // divides by 5 is followed by a tab and a space, so a cut can also fall inside a
        // separator.
        data += i % 8 == 7 ? (i % 16 == 7 ? "\r\n" : "\n") : (i % 5 == 0 ? "\t " : " ");
    }
    return data;
}

class ModelFileInParts : public ScratchDirTest {};

TEST_F(ModelFileInParts, ReadsAsTheTextWhereverItIsCut) {
    const int vertices = 3000;
    const std::string values = variedValues(vertices);
    const std::string heading =
        "Vertex Count: " + std::to_string(vertices) + "\r\n\r\nData:\r\n\r\n";
    struct Variant {
        const char* name;
        std::string text;
        bool loads;
    };
    // OneVertexShort is long enough for its count of 3001, so only running out of values can
    // refuse it. LetterInTheLastPart swaps one character 40 from the end, keeping the length, so
    // the fault lies in the last part of a split. ValueBeyondAFloat puts its 1e39 beyond the first
    // 64 KiB.
    const Variant variants[] = {
        {"Whole", heading + values, true},
        {"TextAfterTheLastVertex", heading + values + "end 1 2 x\n", true},
        {"OneVertexShort",
         "Vertex Count: " + std::to_string(vertices + 1) + "\n\nData:\n\n" + values, false},
        {"LetterInTheLastPart",
         heading + values.substr(0, values.size() - 40) + "q" + values.substr(values.size() - 39),
         false},
        {"ValueBeyondAFloat", heading + values.substr(0, 100000) + " 1e39 " + values.substr(100000),
         false},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        const FileRead text = readText(variant.text);
        // The reference is checked against the expected verdict first; otherwise two readers that
        // were wrong in the same way would agree and pass.
        ASSERT_EQ(text.loaded, variant.loads) << text.reason;
        const std::string path = writeFile("mesh.txt", variant.text);
        for (unsigned threads : fileThreadCounts) {
            SCOPED_TRACE(threads);
            // The reason must match for each thread count as well, so a refusal may not depend on
            // which part met its fault first.
            expectSameRead(readFile(path, {.threads = threads}), text);
        }
    }
}

// The heading itself cut by the window's end at each of its characters, after a prefix
// that the format allows before the first ':'.
TEST_F(ModelFileInParts, ReadsAHeadingCutAtAnyCharacter) {
    // The count stands on the line after its ':', with a sign and leading zeros, so a cut can also
    // separate the sign from its digits or a CR from its LF.
    const std::string heading = "Vertex Count:\r\n -0002\r\n\r\nData:\r\n\r\n";
    const std::string values = "1 2 3 4 5 6 7 8\r\n-1 -2 -3 -4 -5 -6 -7 -8\r\n";
    // The cut is how many heading characters still fit in the first window. At 0 the whole heading
    // falls in the next one, at 13 the first ':' is the window's last byte, at 14 a CR LF pair is
    // split, and at heading.size() the values start exactly on the boundary.
    for (std::size_t cut = 0; cut <= heading.size(); ++cut) {
        SCOPED_TRACE(cut);
        // A negative count of 2 is refused; "-0" would be 0. Both are read as the text is.
        for (const std::string& count : {std::string("-0002"), std::string("+0002")}) {
            std::string shaped = heading;
            // Both counts are five characters long, so the swap leaves the heading's length, and
            // with it the meaning of cut, unchanged.
            shaped.replace(shaped.find("-0002"), 5, count);
            // The filler contains no ':', so the first one found is still the heading's own.
            const std::string text = std::string(windowBytes - cut, 'x') + shaped + values;
            const std::string path = writeFile("mesh.txt", text);
            expectSameRead(readFile(path, {}), readText(text));
        }
    }
}

TEST_F(ModelFileInParts, TurnsVOverAsItReadsWhenAsked) {
    const int vertices = 3000;
    const std::string text =
        "Vertex Count: " + std::to_string(vertices) + "\n\nData:\n\n" + variedValues(vertices);
    // Parsed without the option, so tv is as written in the text and can serve as the base for the
    // expected values.
    const FileRead asWritten = readText(text);
    ASSERT_TRUE(asWritten.loaded) << asWritten.reason;
    const std::string path = writeFile("mesh.txt", text);
    for (unsigned threads : fileThreadCounts) {
        SCOPED_TRACE(threads);
        const FileRead turned = readFile(path, {.threads = threads, .vFromBottom = true});
        ASSERT_TRUE(turned.loaded) << turned.reason;
        ASSERT_EQ(turned.model.vertexCount, vertices);
        for (int i = 0; i < vertices; ++i) {
            ModelVertex expected = asWritten.model.vertices[i];
            // Only tv changes: 0.25 becomes 0.75. The subtraction is done in float, as the bytes
            // are compared and a result rounded from another precision could differ in its last
            // bit.
            expected.tv = 1.0f - expected.tv;
            // ASSERT stops at the first wrong vertex; a general mistake would otherwise be
            // reported up to 3000 times for each thread count.
            ASSERT_EQ(std::memcmp(&turned.model.vertices[i], &expected, sizeof expected), 0)
                << "vertex " << i;
        }
    }
}

// A large file that is no mesh, or whose values are not numbers, is refused with storage
// for no more than its heading announces and a few parts of the text: never its size.
TEST_F(ModelFileInParts, LargeFileThatIsNoMeshIsRefusedInLittleMemory) {
    // 512 MiB, held against a bound of 16 MiB below, so a reader that loaded the file whole would
    // miss the bound by a factor of 32.
    constexpr std::uintmax_t fileBytes = std::uintmax_t{512} << 20;
    constexpr std::size_t fewParts = std::size_t{16} << 20;
    struct Case {
        const char* name;
        std::string start;
        std::string reason;
    };
    const Case cases[] = {
        {"Zeros", "", "no ':' before the vertex count"},
        {"HeadingThenZeros", "Vertex Count: 1000\n\nData:\n\n",
         "line 5: expected a number, found "
         "\"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00...\""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Sparse: the zeros take no disk.
        const std::string path = writeFile("zeros.txt", testCase.start);
        // Growing a file this way fills the new part with zero bytes, which read as NUL
        // characters.
        std::filesystem::resize_file(path, fileBytes);
        // Reset after the file is made, so the bound measures the read and not the set-up.
        allocationWatch::reset();
        const FileRead read = readFile(path, {});
        EXPECT_FALSE(read.loaded);
        EXPECT_EQ(read.reason, testCase.reason);
        EXPECT_LT(allocationWatch::largestRequest(), fewParts);
        // Removed inside the loop, so the next case starts without a 512 MiB file in the scratch
        // directory.
        std::filesystem::remove(path);
    }
}

}  // namespace
