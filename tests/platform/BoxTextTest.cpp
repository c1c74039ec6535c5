// A message box's text broken into lines that fit the screen.
#include <gtest/gtest.h>

#include <string>

#include "sdlwin/win32/BoxText.h"

namespace {

struct WrapCase {
    const char* name;
    const wchar_t* text;
    std::size_t columns;
    const wchar_t* lines;
};

class BoxTextWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(BoxTextWrap, BreaksWhereALineIsFull) {
    const WrapCase& c = GetParam();
    const std::wstring wrapped = sdlwin::wrapToColumns(c.text, c.columns);
    EXPECT_EQ(wrapped, c.lines);
    std::size_t start = 0;
    for (std::size_t end; (end = wrapped.find(L'\n', start)) != std::wstring::npos;
         start = end + 1) {
        EXPECT_LE(end - start, c.columns) << "a line too long";
    }
    EXPECT_LE(wrapped.size() - start, c.columns) << "the last line too long";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxTextWrap,
    testing::Values(
        // What fits is left as it is.
        WrapCase{"Fits", L"Could not open the model.", 40, L"Could not open the model."},
        WrapCase{"Empty", L"", 10, L""},
        // Broken at spaces, the space at each break gone.
        WrapCase{"AtSpaces", L"the importer ran out of memory", 12,
                 L"the importer\nran out of\nmemory"},
        // The text's own breaks are kept, its trailing spaces dropped.
        WrapCase{"OwnBreaksKept", L"one two  \nthree four five", 10, L"one two\nthree four\nfive"},
        // A path longer than a line is broken after a separator, else where the line is full.
        WrapCase{"PathAfterSeparator", L"in /home/user/models/helmet.gltf", 16,
                 L"in\n/home/user/\nmodels/\nhelmet.gltf"},
        WrapCase{"LongWordWhereFull", L"abcdefghijklmnop", 6, L"abcdef\nghijkl\nmnop"}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(BoxText, AScreenGivesItsColumnsAndNoneGivesALineOfEighty) {
    EXPECT_EQ(sdlwin::boxColumnsFor(0), 80u);
    EXPECT_GE(sdlwin::boxColumnsFor(200), 30u);
    EXPECT_LT(sdlwin::boxColumnsFor(1024), 1024u / 7);
    EXPECT_GT(sdlwin::boxColumnsFor(1920), sdlwin::boxColumnsFor(1024));
}

}  // namespace
