// Tests for the layer's command line: main's arguments joined, then split by CommandLineToArgvW.
#include "sdlwin/win32/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "sdlwin/layer/LayerState.h"
#include "tests/support/NamedCases.h"

namespace {

using testing_support::caseName;
using testing_support::PrintTo;

struct SplitCase {
    std::string name;
    std::vector<std::string> argv;  // as main gets them, the program's name first
    std::vector<std::wstring> expected;
};

// Each case sets the process's command line; the line it started with comes back after.
class ArgumentsRoundTrip : public testing::TestWithParam<SplitCase> {
protected:
    void SetUp() override { saved = sdlwin::layer().process.commandLine; }
    void TearDown() override { sdlwin::layer().process.commandLine = saved; }

private:
    std::wstring saved;
};

TEST_P(ArgumentsRoundTrip, SplitGivesBackEveryArgumentAndItsBytes) {
    const SplitCase& testCase = GetParam();
    std::vector<std::string> storage = testCase.argv;
    std::vector<char*> argv;
    for (std::string& argument : storage) argv.push_back(argument.data());
    argv.push_back(nullptr);
    sdlwin::process::setArguments(static_cast<int>(storage.size()), argv.data());

    int count = -1;
    LPWSTR* split = CommandLineToArgvW(GetCommandLineW(), &count);
    ASSERT_NE(split, nullptr);
    std::vector<std::wstring> arguments(split, split + count);
    EXPECT_EQ(split[count], nullptr);
    std::vector<std::string> bytes;
    for (const std::wstring& argument : arguments) {
        char narrow[256] = {};
        BOOL lossy = TRUE;
        EXPECT_GT(WideCharToMultiByte(CP_ACP, 0, argument.c_str(), -1, narrow, sizeof narrow,
                                      nullptr, &lossy),
                  0);
        EXPECT_FALSE(lossy);
        bytes.emplace_back(narrow);
    }
    LocalFree(split);

    EXPECT_EQ(arguments, testCase.expected)
        << "line: " << testing::PrintToString(std::wstring(GetCommandLineW()));
    EXPECT_EQ(bytes, testCase.argv);
}

const SplitCase splits[] = {
    {.name = "Plain",
     .argv = {"torvex", "--model", "x.txt"},
     .expected = {L"torvex", L"--model", L"x.txt"}},
    {.name = "ProgramOnly", .argv = {"./torvex"}, .expected = {L"./torvex"}},
    {.name = "ProgramInFolderWithSpace",
     .argv = {"/opt/my apps/torvex", "--stats"},
     .expected = {L"/opt/my apps/torvex", L"--stats"}},
    {.name = "Spaces",
     .argv = {"torvex", "a b", " lead", "trail ", "  "},
     .expected = {L"torvex", L"a b", L" lead", L"trail ", L"  "}},
    {.name = "Tabs", .argv = {"torvex", "a\tb", "\t"}, .expected = {L"torvex", L"a\tb", L"\t"}},
    {.name = "Quotes",
     .argv = {"torvex", "say \"hi\"", "\"", "\"\"", "a\"b", "\"quoted\""},
     .expected = {L"torvex", L"say \"hi\"", L"\"", L"\"\"", L"a\"b", L"\"quoted\""}},
    // Backslashes count only before a quote: there they are doubled, elsewhere left alone.
    {.name = "BackslashesBeforeQuotes",
     .argv = {"torvex", "a\\\"b", "a\\\\\"b", "\\\"", "x \\\\\\\" y"},
     .expected = {L"torvex", L"a\\\"b", L"a\\\\\"b", L"\\\"", L"x \\\\\\\" y"}},
    {.name = "BackslashesElsewhere",
     .argv = {"torvex", "a\\b\\\\c", "C:\\My Models\\cube.txt", "\\\\server\\share"},
     .expected = {L"torvex", L"a\\b\\\\c", L"C:\\My Models\\cube.txt", L"\\\\server\\share"}},
    // A quoted argument ending in backslashes ends in a quote: they must not escape it.
    {.name = "TrailingBackslashes",
     .argv = {"torvex", "dir\\", "my dir\\", "my dir\\\\", "\\"},
     .expected = {L"torvex", L"dir\\", L"my dir\\", L"my dir\\\\", L"\\"}},
    {.name = "EmptyArguments",
     .argv = {"torvex", "", "--model", "", ""},
     .expected = {L"torvex", L"", L"--model", L"", L""}},
    {.name = "Utf8",
     .argv = {"torvex", "--model=/tmp/caf\xc3\xa9.txt", "\xe2\x82\xac \xf0\x9f\x99\x82"},
     .expected = {L"torvex", L"--model=/tmp/caf\u00e9.txt", L"\u20ac \U0001F642"}},
    // Each byte that starts no UTF-8 sequence comes back as U+DC00 + byte: a Latin-1 é,
    // a lone continuation byte, an overlong '/', a sequence cut short, a surrogate's bytes.
    {.name = "NotUtf8",
     .argv = {"torvex", "caf\xe9", "\x80", "\xc0\xaf", "\xe2\x82", "\xed\xa0\x80", "\xff \xfe"},
     .expected = {L"torvex", L"caf\xdce9", L"\xdc80", L"\xdcc0\xdcaf", L"\xdce2\xdc82",
                  L"\xdced\xdca0\xdc80", L"\xdcff \xdcfe"}},
};

INSTANTIATE_TEST_SUITE_P(Layer, ArgumentsRoundTrip, testing::ValuesIn(splits), caseName);

}  // namespace
