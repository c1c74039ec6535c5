// Tests for our fopen_s and mbstowcs_s: the runtime's results, bounds and failures.
#include "platform/crt.h"
#include "tests/support/NamedCases.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::caseName;
using testing_support::PrintTo;

// The table below fills these fields with designated initialisers, so their order here must match
// the order used there.
struct ConvertCase {
    std::string name;
    std::string source;
    // Passed as the buffer's capacity in wide characters, so no row may go above the 512 that the
    // test's buffer holds.
    std::size_t destCount;
    // Limits the characters taken from the source, terminator not counted: 5 on "hello world"
    // gives "hello" and a converted of 6.
    std::size_t count;
    errno_t result;
    // Counts the terminator too, so 127 characters give 128; a failed row expects 0.
    std::size_t converted;
    std::wstring expected;
};

class MbsToWcs : public testing::TestWithParam<ConvertCase> {};

TEST_P(MbsToWcs, ConvertsWithinBoundsOrClears) {
    const ConvertCase& testCase = GetParam();
    wchar_t buffer[512];
    // The filler makes a missing terminator show: "hello" would run on into # and differ from the
    // expected text.
    for (wchar_t& c : buffer) c = L'#';
    // No row expects 999, so a call that never writes the count fails the check.
    std::size_t converted = 999;
    EXPECT_EQ(
        mbstowcs_s(&converted, buffer, testCase.destCount, testCase.source.c_str(), testCase.count),
        testCase.result);
    EXPECT_EQ(converted, testCase.converted);
    // For the ERANGE rows this demands an empty string, so a partly converted name may not be left
    // behind.
    EXPECT_EQ(std::wstring(buffer), testCase.expected);
}

// The program converts names as mbstowcs_s(&n, buffer, 128, name, 128).
const ConvertCase conversions[] = {
    {.name = "Name127Fits",
     .source = std::string(127, 'n'),
     .destCount = 128,
     .count = 128,
     .result = 0,
     .converted = 128,
     .expected = std::wstring(127, L'n')},
    {.name = "Name128Fails",
     .source = std::string(128, 'n'),
     .destCount = 128,
     .count = 128,
     .result = ERANGE,
     .converted = 0,
     .expected = L""},
    {.name = "Name300Fails",
     .source = std::string(300, 'n'),
     .destCount = 128,
     .count = 128,
     .result = ERANGE,
     .converted = 0,
     .expected = L""},
    {.name = "CountStopsEarly",
     .source = "hello world",
     .destCount = 128,
     .count = 5,
     .result = 0,
     .converted = 6,
     .expected = L"hello"},
    {.name = "StopsAtNul",
     .source = "abc",
     .destCount = 128,
     .count = 128,
     .result = 0,
     .converted = 4,
     .expected = L"abc"},
    {.name = "EmptyName",
     .source = "",
     .destCount = 128,
     .count = 128,
     .result = 0,
     .converted = 1,
     .expected = L""},
    {.name = "ExactFit",
     .source = "abc",
     .destCount = 4,
     .count = 128,
     .result = 0,
     .converted = 4,
     .expected = L"abc"},
    {.name = "NoRoomForTerminator",
     .source = "abc",
     .destCount = 3,
     .count = 128,
     .result = ERANGE,
     .converted = 0,
     .expected = L""},
    {.name = "HighBytesAsLatin1",
     .source = "caf\xE9\xFF",
     .destCount = 128,
     .count = 128,
     .result = 0,
     .converted = 6,
     .expected = L"caf\u00E9\u00FF"},
};

INSTANTIATE_TEST_SUITE_P(Bounds, MbsToWcs, testing::ValuesIn(conversions), caseName);

TEST(MbsToWcs, InvalidArgumentsFail) {
    // Starts non-empty so that the check on buffer[0] proves the failed call cleared it.
    wchar_t buffer[8] = L"old";
    std::size_t converted = 999;
    EXPECT_EQ(mbstowcs_s(&converted, buffer, 8, nullptr, 8), EINVAL);
    EXPECT_EQ(converted, 0u);
    EXPECT_EQ(buffer[0], L'\0');
    // A null destination is an error only with a non-zero size; with size 0 it asks for the
    // length, as the next test shows.
    EXPECT_EQ(mbstowcs_s(&converted, nullptr, 8, "abc", 8), EINVAL);
    EXPECT_EQ(mbstowcs_s(&converted, buffer, 0, "abc", 8), EINVAL);
}

TEST(MbsToWcs, NullDestinationReportsSizeNeeded) {
    std::size_t converted = 0;
    EXPECT_EQ(mbstowcs_s(&converted, nullptr, 0, "abcd", 128), 0);
    // Four characters and the terminator; the count of 128 does not cut the source short.
    EXPECT_EQ(converted, 5u);
}

TEST(FopenS, ReportsFailureWithANullFile) {
    std::FILE* file = stdout;  // anything but null, to see it cleared
    EXPECT_EQ(fopen_s(&file, "/nonexistent-torvex-dir/file", "rb"), ENOENT);
    EXPECT_EQ(file, nullptr);

    // The failed call above left null here, so a non-null value is put back to see the next one
    // clear it.
    file = stdout;
    EXPECT_EQ(fopen_s(&file, nullptr, "rb"), EINVAL);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(fopen_s(nullptr, "/dev/null", "rb"), EINVAL);

    ASSERT_EQ(fopen_s(&file, "/dev/null", "rb"), 0);
    // Stops the test before fclose, which must not be given null.
    ASSERT_NE(file, nullptr);
    std::fclose(file);
}

}  // namespace
