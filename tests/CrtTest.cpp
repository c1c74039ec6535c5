// Tests for our fopen_s and mbstowcs_s: the runtime's results, bounds and failures.
#include "platform/crt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ConvertCase {
    std::string name;
    std::string source;
    std::size_t destCount;
    std::size_t count;
    errno_t result;
    std::size_t converted;
    std::wstring expected;
};

void PrintTo(const ConvertCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class MbsToWcs : public testing::TestWithParam<ConvertCase> {};

TEST_P(MbsToWcs, ConvertsWithinBoundsOrClears) {
    const ConvertCase& testCase = GetParam();
    wchar_t buffer[512];
    for (wchar_t& c : buffer) c = L'#';
    std::size_t converted = 999;
    EXPECT_EQ(
        mbstowcs_s(&converted, buffer, testCase.destCount, testCase.source.c_str(), testCase.count),
        testCase.result);
    EXPECT_EQ(converted, testCase.converted);
    EXPECT_EQ(std::wstring(buffer), testCase.expected);
}

// The program converts names as mbstowcs_s(&n, buffer, 128, name, 128).
INSTANTIATE_TEST_SUITE_P(
    Bounds, MbsToWcs,
    testing::Values(ConvertCase{"Name127Fits", std::string(127, 'n'), 128, 128, 0, 128,
                                std::wstring(127, L'n')},
                    ConvertCase{"Name128Fails", std::string(128, 'n'), 128, 128, ERANGE, 0, L""},
                    ConvertCase{"Name300Fails", std::string(300, 'n'), 128, 128, ERANGE, 0, L""},
                    ConvertCase{"CountStopsEarly", "hello world", 128, 5, 0, 6, L"hello"},
                    ConvertCase{"StopsAtNul", "abc", 128, 128, 0, 4, L"abc"},
                    ConvertCase{"EmptyName", "", 128, 128, 0, 1, L""},
                    ConvertCase{"ExactFit", "abc", 4, 128, 0, 4, L"abc"},
                    ConvertCase{"NoRoomForTerminator", "abc", 3, 128, ERANGE, 0, L""},
                    ConvertCase{"HighBytesAsLatin1", "caf\xE9\xFF", 128, 128, 0, 6,
                                L"caf\u00E9\u00FF"}),
    [](const testing::TestParamInfo<ConvertCase>& info) { return info.param.name; });

TEST(MbsToWcs, InvalidArgumentsFail) {
    wchar_t buffer[8] = L"old";
    std::size_t converted = 999;
    EXPECT_EQ(mbstowcs_s(&converted, buffer, 8, nullptr, 8), EINVAL);
    EXPECT_EQ(converted, 0u);
    EXPECT_EQ(buffer[0], L'\0');
    EXPECT_EQ(mbstowcs_s(&converted, nullptr, 8, "abc", 8), EINVAL);
    EXPECT_EQ(mbstowcs_s(&converted, buffer, 0, "abc", 8), EINVAL);
}

TEST(MbsToWcs, NullDestinationReportsSizeNeeded) {
    std::size_t converted = 0;
    EXPECT_EQ(mbstowcs_s(&converted, nullptr, 0, "abcd", 128), 0);
    EXPECT_EQ(converted, 5u);
}

TEST(FopenS, ReportsFailureWithANullFile) {
    std::FILE* file = stdout;  // anything but null, to see it cleared
    EXPECT_EQ(fopen_s(&file, "/nonexistent-torvex-dir/file", "rb"), ENOENT);
    EXPECT_EQ(file, nullptr);

    file = stdout;
    EXPECT_EQ(fopen_s(&file, nullptr, "rb"), EINVAL);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(fopen_s(nullptr, "/dev/null", "rb"), EINVAL);

    ASSERT_EQ(fopen_s(&file, "/dev/null", "rb"), 0);
    ASSERT_NE(file, nullptr);
    std::fclose(file);
}

}  // namespace
