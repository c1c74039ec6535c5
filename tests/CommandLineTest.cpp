// Tests for reading the command line: what each argument list asks for, and why one is refused.
#include "app/CommandLine.h"
#include "tests/support/NamedCases.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using testing_support::caseName;
using testing_support::PrintTo;

// What a run with no options gets, so that a row names only what it changes.
struct Options {
    // Compared with the whole text of modelFile, so an empty value means the reading must leave an
    // empty, terminated string there. A file name given without --model lands here as well.
    std::string model = {};
    std::string texture = {};
    bool windowed = false;
    // This size is expected even when windowed is false, and again after a bare --windowed that
    // follows --windowed=800x600: the later option puts 1280x720 back instead of keeping the
    // earlier size.
    int width = 1280;
    int height = 720;
    bool stats = false;
    // A row may write the axis in lower case for an argument in capitals, because the test
    // compares parsed axes and not text: --up=+Z is expected as "+z".
    std::string up = {};          // as given to --up; empty when not given
    std::string background = {};  // "#rrggbb" as read; empty when --bg-color was not given
    bool turn = true;
    // Kind and index are folded into one text so that a row states a single value: --animation=2
    // is expected as "2". The default is "first", not "none", so a run without the option still
    // plays an animation.
    std::string animation = "first";  // "first", "all", "none" or the index chosen
    // -1 marks that no camera was asked for. 0 cannot do that, since --camera 0 is a valid choice
    // and has its own row.
    int camera = -1;
    // The text is kept as given, so "-" for standard output is expected as "-" and not as a file
    // name made from it.
    std::string output = {};  // --output's file; empty when not given
    // A single side fills both fields: --resolution 256 is expected as 256 by 256, not as 256 by
    // the default 720.
    int outputWidth = 1280;
    int outputHeight = 720;
    // Set by --no-background, which is refused unless --output stands somewhere on the same line.
    bool transparent = false;
    bool watch = false;
};

// One row of the table below. Each member has a default, so a row can leave out what it does not
// change, and the designated initializers must keep the order in which the members are declared
// here: name, arguments, verdict, options, problem.
struct LineCase {
    std::string name = {};
    // Wide strings, because readCommandLine takes wchar_t arguments. An odd byte of a file name
    // can then travel as an escaped unit: \xdce9 comes in and the byte e9 is expected out.
    std::vector<std::wstring> arguments = {};  // after the program's own name
    CommandLineVerdict verdict = CommandLineVerdict::run;
    // Looked at only when the verdict is run. A row that expects help, the version or a refusal
    // leaves this out, and setting it there would check nothing.
    Options options = {};
    // The entire message, compared exactly and for each verdict. Rows that are not refused leave
    // it empty, which requires the reading to leave no message behind.
    std::string problem = {};
};

// Repeats a text of several bytes, which std::string's own count-and-character constructor cannot
// do. The two bytes of an accented letter taken 48 times make 96 bytes, though the message counts
// them as 48 characters. A count of zero or less gives an empty string.
std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// The three tails must stay above the tables that use them. Namespace-scope objects in one source
// file are built from top to bottom, so a table placed earlier would join strings that do not
// exist yet. Each tail follows the option and its value as echoed, for example "--windowed=0x5".
const std::string windowedProblemTail =
    ": expected WIDTHxHEIGHT, each from 1 to 16384, such as 1280x720";
const std::string colourProblemTail = ": expected #RRGGBB in hexadecimal, such as #4d4d4d";
// What stands before this tail depends on how the file was named. After an option it is the option
// alone, "--texture", without the path; for a bare file name it is the first 48 characters and
// "...".
const std::string unusablePathTail =
    ": the file name cannot be used (too long, or not a valid name)";

// Holds no state of its own: each test gets one row through GetParam, and the CommandLine being
// filled is a static inside the test body.
class ReadCommandLine : public testing::TestWithParam<LineCase> {};

// Each row goes through the same steps: fill the line with stale values, read the arguments, then
// compare the verdict and the message, and the options only for a run. The stale values must be
// set before the reading, or a field that the reading forgets would still hold its default and
// pass.
TEST_P(ReadCommandLine, GivesVerdictOptionsAndProblem) {
    const LineCase& testCase = GetParam();
    // The first entry stands for the program's own name, which is not read as an argument. The row
    // with no arguments therefore passes a count of 1, not 0.
    std::vector<const wchar_t*> argv = {L"torvex"};
    // Only pointers are stored, so the strings must outlive the call. They belong to the test's
    // parameter and are reached by reference; a loop over copies would leave dangling pointers in
    // argv.
    for (const std::wstring& argument : testCase.arguments) argv.push_back(argument.c_str());
    // Left over from an earlier reading: every field must be read afresh.
    static CommandLine line;
    // With refuse as the starting value, a row that expects a run or help fails if the reading
    // sets a verdict only when it finds a mistake.
    line.verdict = CommandLineVerdict::refuse;
    // One character is enough: a row without a model expects an empty string, so the reading has
    // to put a terminator at the very start of the array.
    line.options.modelFile[0] = 'X';
    line.options.stats = true;
    line.options.upGiven = true;
    line.options.backgroundGiven = true;
    // The stale value has to differ from the default to be noticed. turn defaults to true, so it
    // is set to false here, while the flags around it default to false and are set to true.
    line.options.turn = false;
    // Both parts are stale. A row with --animation=2 fails with "none" if the kind is not written
    // and with "7" if the index is not.
    line.options.animation = {AnimationChoice::Kind::none, 7};
    // 9 would pass for a camera the user chose, so a row without --camera fails unless -1 is put
    // back.
    line.options.camera = 9;
    line.options.outputFile[0] = 'X';
    // 3 lies within the accepted 1 to 16384, so nothing but the comparison with 1280 would show
    // that it had been left over.
    line.options.outputWidth = 3;
    line.options.transparentBackground = true;

    readCommandLine(static_cast<int>(argv.size()), argv.data(), line);

    // These are EXPECT and not ASSERT so that a wrong verdict does not hide the message: when a
    // good line is refused, the next check prints the reason that was given.
    EXPECT_EQ(line.verdict, testCase.verdict);
    // The line is static, so when rows run in one process the text of an earlier refusal is still
    // there as the next row starts. An accepted line must clear it.
    EXPECT_EQ(std::string(line.problem), testCase.problem);
    // Only a run uses the options.
    if (testCase.verdict != CommandLineVerdict::run) return;
    // From here on each option is compared, including those the row does not mention. That is how
    // an option that disturbs another one is caught.
    const Options& expected = testCase.options;
    EXPECT_EQ(std::string(line.options.modelFile), expected.model);
    EXPECT_EQ(std::string(line.options.textureFile), expected.texture);
    EXPECT_EQ(line.options.windowed, expected.windowed);
    EXPECT_EQ(line.options.windowWidth, expected.width);
    EXPECT_EQ(line.options.windowHeight, expected.height);
    EXPECT_EQ(line.options.stats, expected.stats);
    // The starting value only gives the variable something to hold. It is compared only after
    // parseUpAxis has accepted the row's text and replaced it.
    UpAxis up = UpAxis::plusY;
    // Whether --up was given is checked apart from the axis. Without the option the axis itself is
    // not compared, so its value is left open in that case.
    EXPECT_EQ(line.options.upGiven, !expected.up.empty());
    if (!expected.up.empty()) {
        // An ASSERT, since a row whose own text is not an axis has nothing to compare with; going
        // on would test against the starting value.
        ASSERT_TRUE(parseUpAxis(expected.up.c_str(), up));
        EXPECT_EQ(line.options.up, up);
    }
    EXPECT_EQ(line.options.backgroundGiven, !expected.background.empty());
    // The condition is what was read, not what was expected. A colour that turns up unasked fails
    // the check above and is then printed by the one below; a colour that is missing fails above
    // only, and its stale components are not looked at.
    if (line.options.backgroundGiven) {
        // Seven characters and the terminator: '#' and two digits for each of three components up
        // to 255.
        char read[8];
        // Two padded lower-case digits a component make the text comparable. #A0b1Cf, read as 160,
        // 177 and 207, comes back as #a0b1cf, and 1, 2, 3 comes back as #010203 where unpadded
        // digits would give #123. Rows must therefore expect lower case and the '#', even if the
        // argument had neither.
        std::snprintf(read, sizeof read, "#%02x%02x%02x", line.options.background.r,
                      line.options.background.g, line.options.background.b);
        EXPECT_EQ(std::string(read), expected.background);
    }
    EXPECT_EQ(line.options.turn, expected.turn);
    const AnimationChoice& animation = line.options.animation;
    // The index is turned into text only when the kind is none of the three named ones, so a stale
    // index beside "first", "all" or "none" does not matter.
    const std::string chosen = animation.kind == AnimationChoice::Kind::first ? "first"
                               : animation.kind == AnimationChoice::Kind::all ? "all"
                               : animation.kind == AnimationChoice::Kind::none
                                   ? "none"
                                   : std::to_string(animation.index);
    EXPECT_EQ(chosen, expected.animation);
    EXPECT_EQ(line.options.camera, expected.camera);
    EXPECT_EQ(std::string(line.options.outputFile), expected.output);
    // Compared even when there is no --output, so the default size must be back in place of the
    // stale width.
    EXPECT_EQ(line.options.outputWidth, expected.outputWidth);
    EXPECT_EQ(line.options.outputHeight, expected.outputHeight);
    EXPECT_EQ(line.options.transparentBackground, expected.transparent);
    EXPECT_EQ(line.options.watch, expected.watch);
    // Anything after the program's name counts, even what changes no option: a lone -- leaves all
    // the defaults standing and still sets anyGiven. Only an empty list gives false.
    EXPECT_EQ(line.options.anyGiven, !testCase.arguments.empty());
}

using enum CommandLineVerdict;

// The longest file name that fits, terminator included, and one byte more.
const std::wstring longestPath(pathCapacity - 1, L'p');
// The letter is ASCII, so one wide character becomes one byte of UTF-8 and the length in
// characters is the length in bytes. With an accented letter the same count would take twice the
// room, and the pair would no longer sit on either side of the limit.
const std::wstring tooLongPath(pathCapacity, L'p');
// 61 characters, of which the message shows the first 48, up to and including the slash after
// "full", followed by "...". The row of exactly 48 characters is shown whole, without the dots.
const std::wstring longArgument = L"/a/path/far/longer/than/a/message/names/in/full/and/then/some";

// Several rows fix how the reading must go about it. --help followed by --foo is refused, so it
// cannot stop at --help. --resolution may come before --output, so the check that they belong
// together has to wait for the end of the line. After --windowed the next argument is taken only
// if all of it is a size: 800x600 is, 800x600.obj is the model. A bare file may replace the one
// from --model, but a second bare file is refused.
const LineCase lines[] = {
    {.name = "NoArguments", .arguments = {}},
    {.name = "ModelJoined", .arguments = {L"--model=x"}, .options = {.model = "x"}},
    {.name = "ModelSeparate", .arguments = {L"--model", L"x"}, .options = {.model = "x"}},
    {.name = "TextureJoined", .arguments = {L"--texture=t.tga"}, .options = {.texture = "t.tga"}},
    {.name = "TextureSeparate",
     .arguments = {L"--texture", L"t.tga"},
     .options = {.texture = "t.tga"}},
    // The value is the next argument, whatever it looks like.
    {.name = "ModelValueLikeAnOption",
     .arguments = {L"--model", L"--stats"},
     .options = {.model = "--stats"}},
    {.name = "PathWithSpaces",
     .arguments = {L"--model=my models/a b.txt"},
     .options = {.model = "my models/a b.txt"}},
    {.name = "ModelValueMissing",
     .arguments = {L"--model"},
     .verdict = refuse,
     .problem = "--model needs a file name"},
    {.name = "ModelValueEmptyJoined",
     .arguments = {L"--model="},
     .verdict = refuse,
     .problem = "--model needs a file name"},
    {.name = "ModelValueEmptySeparate",
     .arguments = {L"--model", L""},
     .verdict = refuse,
     .problem = "--model needs a file name"},
    {.name = "TextureValueMissing",
     .arguments = {L"--stats", L"--texture"},
     .verdict = refuse,
     .problem = "--texture needs a file name"},
    {.name = "PathLongestThatFits",
     .arguments = {L"--model", longestPath},
     .options = {.model = std::string(pathCapacity - 1, 'p')}},
    {.name = "PathTooLong",
     .arguments = {L"--texture", tooLongPath},
     .verdict = refuse,
     .problem = "--texture" + unusablePathTail},

    // Linux file names are bytes, passed on as UTF-8; one that is not UTF-8
    // comes in with its odd byte escaped, and must go out as that byte again.
    {.name = "PathNonAscii",
     .arguments = {L"--model=/tmp/caf\u00e9.txt"},
     .options = {.model = "/tmp/caf\xc3\xa9.txt"}},
    {.name = "PathNotUtf8",
     .arguments = {L"--texture=caf\xdce9.tga"},
     .options = {.texture = "caf\xe9.tga"}},

    {.name = "Windowed", .arguments = {L"--windowed"}, .options = {.windowed = true}},
    {.name = "WindowedSize",
     .arguments = {L"--windowed=800x600"},
     .options = {.windowed = true, .width = 800, .height = 600}},
    {.name = "WindowedLargest",
     .arguments = {L"--windowed=16384x1"},
     .options = {.windowed = true, .width = 16384, .height = 1}},
    {.name = "WindowedZeroWide",
     .arguments = {L"--windowed=0x5"},
     .verdict = refuse,
     .problem = "--windowed=0x5" + windowedProblemTail},
    {.name = "WindowedTooWide",
     .arguments = {L"--windowed=16385x10"},
     .verdict = refuse,
     .problem = "--windowed=16385x10" + windowedProblemTail},
    {.name = "WindowedTooHigh",
     .arguments = {L"--windowed=10x16385"},
     .verdict = refuse,
     .problem = "--windowed=10x16385" + windowedProblemTail},
    // Digits enough to overflow any integer.
    {.name = "WindowedHuge",
     .arguments = {L"--windowed=99999999999999999999x1"},
     .verdict = refuse,
     .problem = "--windowed=99999999999999999999x1" + windowedProblemTail},
    {.name = "WindowedTrailingX",
     .arguments = {L"--windowed=80x60x"},
     .verdict = refuse,
     .problem = "--windowed=80x60x" + windowedProblemTail},
    {.name = "WindowedOneSide",
     .arguments = {L"--windowed=12"},
     .verdict = refuse,
     .problem = "--windowed=12" + windowedProblemTail},
    {.name = "WindowedNoHeight",
     .arguments = {L"--windowed=800x"},
     .verdict = refuse,
     .problem = "--windowed=800x" + windowedProblemTail},
    {.name = "WindowedSigned",
     .arguments = {L"--windowed=+800x600"},
     .verdict = refuse,
     .problem = "--windowed=+800x600" + windowedProblemTail},
    {.name = "WindowedEmptySize",
     .arguments = {L"--windowed="},
     .verdict = refuse,
     .problem = "--windowed=" + windowedProblemTail},

    {.name = "Stats", .arguments = {L"--stats"}, .options = {.stats = true}},
    {.name = "EveryOption",
     .arguments = {L"--stats", L"--model", L"m.txt", L"--windowed=640x480", L"--texture=t.tga"},
     .options = {.model = "m.txt",
                 .texture = "t.tga",
                 .windowed = true,
                 .width = 640,
                 .height = 480,
                 .stats = true}},

    // The last of a repeated option wins, whole: nothing of an earlier value stays.
    {.name = "RepeatedModel",
     .arguments = {L"--model=a-long-name.txt", L"--model", L"b"},
     .options = {.model = "b"}},
    {.name = "RepeatedTexture",
     .arguments = {L"--texture", L"first.tga", L"--texture=2.tga"},
     .options = {.texture = "2.tga"}},
    {.name = "RepeatedWindowedSize",
     .arguments = {L"--windowed=800x600", L"--windowed=640x480"},
     .options = {.windowed = true, .width = 640, .height = 480}},
    {.name = "WindowedAfterSize",
     .arguments = {L"--windowed=800x600", L"--windowed"},
     .options = {.windowed = true}},

    {.name = "Help", .arguments = {L"--help"}, .verdict = showHelp},
    {.name = "HelpAmongOptions",
     .arguments = {L"--model", L"m.txt", L"--help", L"--windowed=800x600", L"--stats"},
     .verdict = showHelp},
    {.name = "HelpOverVersion", .arguments = {L"--version", L"--help"}, .verdict = showHelp},
    {.name = "Version", .arguments = {L"--version"}, .verdict = showVersion},
    {.name = "VersionAmongOptions",
     .arguments = {L"--stats", L"--version"},
     .verdict = showVersion},

    // A refusal wins over --help and --version: the line has a mistake to point out.
    {.name = "UnknownOption",
     .arguments = {L"--foo"},
     .verdict = refuse,
     .problem = "unknown option '--foo'"},
    {.name = "UnknownAfterHelp",
     .arguments = {L"--help", L"--foo"},
     .verdict = refuse,
     .problem = "unknown option '--foo'"},
    {.name = "UnknownBeforeVersion",
     .arguments = {L"-v", L"--version"},
     .verdict = refuse,
     .problem = "unknown option '-v'"},
    {.name = "OptionNameLonger",
     .arguments = {L"--modelx"},
     .verdict = refuse,
     .problem = "unknown option '--modelx'"},
    {.name = "FlagGivenAValue",
     .arguments = {L"--stats=yes"},
     .verdict = refuse,
     .problem = "unknown option '--stats=yes'"},
    {.name = "FirstMistakeNamed",
     .arguments = {L"--foo", L"--bar"},
     .verdict = refuse,
     .problem = "unknown option '--foo'"},

    // A file named without --model is the model; the last of it and --model wins.
    {.name = "ModelArgument", .arguments = {L"a.glb"}, .options = {.model = "a.glb"}},
    {.name = "ModelArgumentAmongOptions",
     .arguments = {L"--windowed", L"my models/caf\u00e9.obj", L"--stats"},
     .options = {.model = "my models/caf\xc3\xa9.obj", .windowed = true, .stats = true}},
    {.name = "ModelOptionAfterArgument",
     .arguments = {L"a.glb", L"--model=b.obj"},
     .options = {.model = "b.obj"}},
    {.name = "ModelArgumentAfterOption",
     .arguments = {L"--model=b.obj", L"a.glb"},
     .options = {.model = "a.glb"}},
    {.name = "ModelArgumentTooLong",
     .arguments = {tooLongPath},
     .verdict = refuse,
     .problem = std::string(48, 'p') + "..." + unusablePathTail},
    // One model a run: a second file is refused, named, cut short, not dropped.
    {.name = "StrayArgument",
     .arguments = {L"a.glb", L"x"},
     .verdict = refuse,
     .problem = "unexpected argument 'x'"},
    {.name = "StrayEmptyArgument",
     .arguments = {L""},
     .verdict = refuse,
     .problem = "unexpected argument ''"},
    {.name = "StrayNonAscii",
     .arguments = {L"--stats", L"a.glb", L"caf\u00e9"},
     .verdict = refuse,
     .problem = "unexpected argument 'caf\xc3\xa9'"},
    {.name = "StrayLong",
     .arguments = {L"a.glb", longArgument},
     .verdict = refuse,
     .problem = "unexpected argument '/a/path/far/longer/than/a/message/names/in/full/...'"},
    {.name = "StrayLongNonAscii",
     .arguments = {L"a.glb", std::wstring(60, L'\u00e9')},
     .verdict = refuse,
     .problem = "unexpected argument '" + repeated("\xc3\xa9", 48) + "...'"},
    // Control characters are shown escaped, so an argument cannot drive the terminal;
    // an escape counts as one character of the 48 shown.
    {.name = "StrayEscapeSequence",
     .arguments = {L"a.glb", L"\x1b[2J\x1b]0;title\x07"},
     .verdict = refuse,
     .problem = "unexpected argument '\\x1b[2J\\x1b]0;title\\x07'"},
    {.name = "UnknownOptionWithLineEndAndDelete",
     .arguments = {L"--foo\r\n\x7f"},
     .verdict = refuse,
     .problem = "unknown option '--foo\\x0d\\x0a\\x7f'"},
    {.name = "WindowedSizeWithTab",
     .arguments = {L"--windowed=80\tx60"},
     .verdict = refuse,
     .problem = "--windowed=80\\x09x60" + windowedProblemTail},
    {.name = "StrayLongControls",
     .arguments = {L"a.glb", std::wstring(60, L'\x1b')},
     .verdict = refuse,
     .problem = "unexpected argument '" + repeated("\\x1b", 48) + "...'"},
    // Only the echo is escaped: a path is taken as it is.
    {.name = "PathWithControlCharacter",
     .arguments = {L"--model=a\x1b.txt"},
     .options = {.model = "a\x1b.txt"}},
    {.name = "StrayJustFits",
     .arguments = {L"a.glb", std::wstring(48, L'a')},
     .verdict = refuse,
     .problem = "unexpected argument '" + std::string(48, 'a') + "'"},

    // --up names the model's up axis; anything else is refused.
    {.name = "UpJoined", .arguments = {L"--up=+z"}, .options = {.up = "+z"}},
    {.name = "UpSeparate", .arguments = {L"--up", L"-x"}, .options = {.up = "-x"}},
    {.name = "UpLastWins", .arguments = {L"--up=+z", L"--up=-y"}, .options = {.up = "-y"}},
    {.name = "UpWithoutSign",
     .arguments = {L"--up=z"},
     .verdict = refuse,
     .problem = "--up=z: expected +x, -x, +y, -y, +z or -z"},
    // U+012B and U+0178 end in the bytes of '+' and 'x': not an axis.
    {.name = "UpNotAscii",
     .arguments = {L"--up=\u012b\u0178"},
     .verdict = refuse,
     .problem = "--up=\xc4\xab\xc5\xb8: expected +x, -x, +y, -y, +z or -z"},
    {.name = "UpLong",
     .arguments = {L"--up=+zzzzzzzzzz"},
     .verdict = refuse,
     .problem = "--up=+zzzzzzzzzz: expected +x, -x, +y, -y, +z or -z"},
    {.name = "UpMissing",
     .arguments = {L"--up"},
     .verdict = refuse,
     .problem = "--up needs an axis: +x, -x, +y, -y, +z or -z"},
    // --bg-color is a colour in hexadecimal, of either case, the '#' optional.
    {.name = "BgColor", .arguments = {L"--bg-color=#4d4d4d"}, .options = {.background = "#4d4d4d"}},
    {.name = "BgColorMixedCase",
     .arguments = {L"--bg-color=#A0b1Cf"},
     .options = {.background = "#a0b1cf"}},
    {.name = "BgColorSeparate",
     .arguments = {L"--bg-color", L"#000000"},
     .options = {.background = "#000000"}},
    {.name = "BgColorWithoutHash",
     .arguments = {L"--bg-color=FFffFF"},
     .options = {.background = "#ffffff"}},
    {.name = "BgColorLastWins",
     .arguments = {L"--bg-color=#010203", L"--bg-color=#fedcba"},
     .options = {.background = "#fedcba"}},
    {.name = "BgColorShort",
     .arguments = {L"--bg-color=#fff"},
     .verdict = refuse,
     .problem = "--bg-color=#fff" + colourProblemTail},
    {.name = "BgColorLong",
     .arguments = {L"--bg-color=#1234567"},
     .verdict = refuse,
     .problem = "--bg-color=#1234567" + colourProblemTail},
    {.name = "BgColorNotHex",
     .arguments = {L"--bg-color=#12345g"},
     .verdict = refuse,
     .problem = "--bg-color=#12345g" + colourProblemTail},
    {.name = "BgColorName",
     .arguments = {L"--bg-color=grey"},
     .verdict = refuse,
     .problem = "--bg-color=grey" + colourProblemTail},
    {.name = "BgColorTwoHashes",
     .arguments = {L"--bg-color=##123456"},
     .verdict = refuse,
     .problem = "--bg-color=##123456" + colourProblemTail},
    {.name = "BgColorSigned",
     .arguments = {L"--bg-color=#+1+2+3"},
     .verdict = refuse,
     .problem = "--bg-color=#+1+2+3" + colourProblemTail},
    {.name = "BgColorEmpty",
     .arguments = {L"--bg-color="},
     .verdict = refuse,
     .problem = "--bg-color=" + colourProblemTail},
    {.name = "BgColorMissing",
     .arguments = {L"--bg-color"},
     .verdict = refuse,
     .problem = "--bg-color needs a colour: #RRGGBB, such as #4d4d4d"},
    // What moves: the turn, which animation plays, and the file's camera to start from.
    {.name = "NoTurn", .arguments = {L"--no-turn"}, .options = {.turn = false}},
    {.name = "AnimationIndex", .arguments = {L"--animation=2"}, .options = {.animation = "2"}},
    {.name = "AnimationSeparate",
     .arguments = {L"--animation", L"0"},
     .options = {.animation = "0"}},
    {.name = "AnimationAll", .arguments = {L"--animation=all"}, .options = {.animation = "all"}},
    {.name = "AnimationNone", .arguments = {L"--animation=none"}, .options = {.animation = "none"}},
    {.name = "AnimationLastWins",
     .arguments = {L"--animation=none", L"--animation=3"},
     .options = {.animation = "3"}},
    {.name = "AnimationNegative",
     .arguments = {L"--animation=-1"},
     .verdict = refuse,
     .problem = "--animation=-1: expected a number from 0, all or none"},
    {.name = "AnimationWord",
     .arguments = {L"--animation=walk"},
     .verdict = refuse,
     .problem = "--animation=walk: expected a number from 0, all or none"},
    {.name = "AnimationHuge",
     .arguments = {L"--animation=99999999999999999999"},
     .verdict = refuse,
     .problem = "--animation=99999999999999999999: expected a number from 0, all or none"},
    {.name = "AnimationMissing",
     .arguments = {L"--animation"},
     .verdict = refuse,
     .problem = "--animation needs a number from 0, all or none"},
    {.name = "Camera", .arguments = {L"--camera=1"}, .options = {.camera = 1}},
    {.name = "CameraSeparate", .arguments = {L"--camera", L"0"}, .options = {.camera = 0}},
    {.name = "CameraNotANumber",
     .arguments = {L"--camera=front"},
     .verdict = refuse,
     .problem = "--camera=front: expected a camera's number, from 0"},
    {.name = "CameraEmpty",
     .arguments = {L"--camera="},
     .verdict = refuse,
     .problem = "--camera=: expected a camera's number, from 0"},
    {.name = "CameraMissing",
     .arguments = {L"--camera"},
     .verdict = refuse,
     .problem = "--camera needs a camera's number, from 0"},
    // A picture in place of the window.
    {.name = "Output",
     .arguments = {L"--output=shot.png", L"m.glb"},
     .options = {.model = "m.glb", .output = "shot.png"}},
    {.name = "OutputSeparateToStdout",
     .arguments = {L"--output", L"-", L"m.glb"},
     .options = {.model = "m.glb", .output = "-"}},
    {.name = "OutputResolutionTransparent",
     .arguments = {L"--resolution=800x600", L"--no-background", L"--output=a.png"},
     .options = {.output = "a.png", .outputWidth = 800, .outputHeight = 600, .transparent = true}},
    // A thumbnailer gives one side.
    {.name = "ResolutionOneSide",
     .arguments = {L"--output=a.png", L"--resolution", L"256"},
     .options = {.output = "a.png", .outputWidth = 256, .outputHeight = 256}},
    {.name = "OutputMissing",
     .arguments = {L"--output"},
     .verdict = refuse,
     .problem = "--output needs a file name"},
    {.name = "ResolutionZero",
     .arguments = {L"--output=a.png", L"--resolution=0x10"},
     .verdict = refuse,
     .problem = "--resolution=0x10: expected WIDTHxHEIGHT or one side, each from 1 to 16384, "
                "such as 800x600"},
    {.name = "ResolutionTooLarge",
     .arguments = {L"--output=a.png", L"--resolution=16385"},
     .verdict = refuse,
     .problem = "--resolution=16385: expected WIDTHxHEIGHT or one side, each from 1 to 16384, "
                "such as 800x600"},
    {.name = "ResolutionWithoutOutput",
     .arguments = {L"--resolution=64x64"},
     .verdict = refuse,
     .problem = "--resolution is for a picture: give --output too"},
    {.name = "NoBackgroundWithoutOutput",
     .arguments = {L"--no-background", L"m.glb"},
     .verdict = refuse,
     .problem = "--no-background is for a picture: give --output too"},
    {.name = "NoTurnTakesNoValue",
     .arguments = {L"--no-turn=yes"},
     .verdict = refuse,
     .problem = "unknown option '--no-turn=yes'"},

    // As users type them: a size after --windowed as its own argument, an axis in capitals,
    // -h, and -- before a file whose name starts with '-'.
    {.name = "WindowedSizeSeparate",
     .arguments = {L"--windowed", L"800x600"},
     .options = {.windowed = true, .width = 800, .height = 600}},
    {.name = "WindowedThenModel",
     .arguments = {L"--windowed", L"800x600.obj"},
     .options = {.model = "800x600.obj", .windowed = true}},
    {.name = "WindowedSizeThenModel",
     .arguments = {L"--windowed", L"640x480", L"m.glb"},
     .options = {.model = "m.glb", .windowed = true, .width = 640, .height = 480}},
    {.name = "UpCapital", .arguments = {L"--up=+Z"}, .options = {.up = "+z"}},
    {.name = "UpCapitalSeparate", .arguments = {L"--up", L"-X"}, .options = {.up = "-x"}},
    {.name = "HelpShort", .arguments = {L"-h"}, .verdict = showHelp},
    {.name = "EndOfOptions",
     .arguments = {L"--stats", L"--", L"-odd name.obj"},
     .options = {.model = "-odd name.obj", .stats = true}},
    {.name = "EndOfOptionsThenOption",
     .arguments = {L"--", L"--help"},
     .options = {.model = "--help"}},
    {.name = "EndOfOptionsTwoFiles",
     .arguments = {L"--", L"a.obj", L"b.obj"},
     .verdict = refuse,
     .problem = "unexpected argument 'b.obj'"},
    {.name = "EndOfOptionsAlone", .arguments = {L"--"}},
    {.name = "Watch",
     .arguments = {L"--watch", L"m.glb"},
     .options = {.model = "m.glb", .watch = true}},
};

// ValuesIn makes one test of each row, so a new row needs no other change. googletest requires the
// names that caseName returns to be unique within the suite and made of ASCII letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Arguments, ReadCommandLine, testing::ValuesIn(lines), caseName);

// The viewer's marks, point size, first view and --formats, each against what a run with
// none of them gets.
struct ViewerOptions {
    bool grid = false;
    bool axes = false;
    bool edges = false;
    // 0 means that no size was given. It cannot be mistaken for a request, because --point-size
    // accepts 1 to 64 and refuses 0.
    float pointSize = 0.0f;
    // A row sets only the parts it names, and the rest take the defaults of FirstView itself, so
    // these tests follow those defaults instead of repeating them.
    FirstView firstView = {};
};

// Has the shape of LineCase but carries only the viewer's options. Its rows do not check the model
// or the window: the row NoneGiven passes model.glb and looks only at the fields of ViewerOptions.
struct ViewerCase {
    std::string name = {};
    std::vector<std::wstring> arguments = {};
    CommandLineVerdict verdict = CommandLineVerdict::run;
    ViewerOptions options = {};
    // Also compared for --help and --formats, where it must be empty.
    std::string problem = {};
};

class ReadViewerOptions : public testing::TestWithParam<ViewerCase> {};

// Works as the test of the main options does, for the fields which that one leaves out. An option
// added to the program needs three things here or there: a stale value, a comparison and a row.
TEST_P(ReadViewerOptions, GivesVerdictOptionsAndProblem) {
    const ViewerCase& testCase = GetParam();
    // The count handed over is the size of this vector, and no null pointer follows the last
    // argument, so the reading has to go by the count.
    std::vector<const wchar_t*> argv = {L"torvex"};
    for (const std::wstring& argument : testCase.arguments) argv.push_back(argument.c_str());
    // Left over from an earlier reading: every field must be read afresh.
    static CommandLine line;
    // This line is another object than the static of the same name in the test above, so what is
    // left in it comes from earlier rows of this table and from the values set here.
    line.options.grid = line.options.axes = line.options.edges = true;
    // A size that --point-size would accept, so a value left standing looks like a real request
    // and is found only by the comparison with 0.
    line.options.pointSize = 7.0f;
    // Each part lies in the range its option accepts, so none would be turned away as invalid if
    // it were left over. All four are set because a reading that resets only the parts it was
    // given would otherwise pass.
    line.options.firstView = {.azimuth = 3, .elevationGiven = true, .elevation = 4, .zoom = 5};

    readCommandLine(static_cast<int>(argv.size()), argv.data(), line);

    EXPECT_EQ(line.verdict, testCase.verdict);
    EXPECT_EQ(std::string(line.problem), testCase.problem);
    // For help, the list of formats or a refusal the options carry no promise, so they are not
    // compared.
    if (testCase.verdict != CommandLineVerdict::run) return;
    const ViewerOptions& expected = testCase.options;
    EXPECT_EQ(line.options.grid, expected.grid);
    EXPECT_EQ(line.options.axes, expected.axes);
    EXPECT_EQ(line.options.edges, expected.edges);
    // Exact comparison of floats works here because the rows use values that binary holds exactly,
    // such as 2.5, 8 and 30.5. A row with 0.1 would also depend on the reading rounding just as
    // the compiler does.
    EXPECT_EQ(line.options.pointSize, expected.pointSize);
    EXPECT_EQ(line.options.firstView.azimuth, expected.firstView.azimuth);
    // Elevation needs its own flag because 0 degrees lies within -85 to 85 and is a valid request,
    // so the number alone cannot tell "level" from "not given".
    EXPECT_EQ(line.options.firstView.elevationGiven, expected.firstView.elevationGiven);
    EXPECT_EQ(line.options.firstView.elevation, expected.firstView.elevation);
    EXPECT_EQ(line.options.firstView.zoom, expected.firstView.zoom);
}

// A refused value is echoed in the joined form however it was given: --point-size big is reported
// as --point-size=big. PointSizeBounds tests both ends in one row: refusing 1 would change the
// verdict, and the last value, 64, is what remains. The nan row is there because nan fails every
// ordered comparison, so a check that refuses only what is below -360 or above 360 would let it
// through. --formats gives way to --help, and to a mistake anywhere on the line.
const ViewerCase viewerLines[] = {
    {.name = "NoneGiven", .arguments = {L"model.glb"}},
    {.name = "EveryMark",
     .arguments = {L"--grid", L"--axes", L"--edges"},
     .options = {.grid = true, .axes = true, .edges = true}},
    {.name = "MarkTakesNoValue",
     .arguments = {L"--grid=on"},
     .verdict = refuse,
     .problem = "unknown option '--grid=on'"},
    {.name = "PointSize", .arguments = {L"--point-size=8"}, .options = {.pointSize = 8.0f}},
    {.name = "PointSizeAsNextArgument",
     .arguments = {L"--point-size", L"2.5"},
     .options = {.pointSize = 2.5f}},
    {.name = "PointSizeBounds",
     .arguments = {L"--point-size=1", L"--point-size=64"},
     .options = {.pointSize = 64.0f}},
    {.name = "PointSizeZero",
     .arguments = {L"--point-size=0"},
     .verdict = refuse,
     .problem = "--point-size=0: expected a width in pixels from 1 to 64"},
    {.name = "PointSizeNotANumber",
     .arguments = {L"--point-size", L"big"},
     .verdict = refuse,
     .problem = "--point-size=big: expected a width in pixels from 1 to 64"},
    {.name = "PointSizeMissing",
     .arguments = {L"--point-size"},
     .verdict = refuse,
     .problem = "--point-size needs a number"},
    {.name = "CameraAngles",
     .arguments = {L"--camera-azimuth=-45", L"--camera-elevation=30.5"},
     .options = {.firstView = {.azimuth = -45, .elevationGiven = true, .elevation = 30.5f}}},
    {.name = "ElevationBelowModel",
     .arguments = {L"--camera-elevation=-85"},
     .options = {.firstView = {.elevationGiven = true, .elevation = -85}}},
    {.name = "ElevationPastPole",
     .arguments = {L"--camera-elevation=90"},
     .verdict = refuse,
     .problem = "--camera-elevation=90: expected degrees from -85 to 85"},
    {.name = "AzimuthPastATurn",
     .arguments = {L"--camera-azimuth=361"},
     .verdict = refuse,
     .problem = "--camera-azimuth=361: expected degrees from -360 to 360"},
    {.name = "AzimuthWithTrailingText",
     .arguments = {L"--camera-azimuth=10deg"},
     .verdict = refuse,
     .problem = "--camera-azimuth=10deg: expected degrees from -360 to 360"},
    {.name = "AzimuthNotFinite",
     .arguments = {L"--camera-azimuth=nan"},
     .verdict = refuse,
     .problem = "--camera-azimuth=nan: expected degrees from -360 to 360"},
    {.name = "Zoom", .arguments = {L"--camera-zoom=2"}, .options = {.firstView = {.zoom = 2}}},
    {.name = "ZoomZero",
     .arguments = {L"--camera-zoom=0"},
     .verdict = refuse,
     .problem = "--camera-zoom=0: expected a factor from 0.01 to 100"},
    {.name = "ZoomEmpty",
     .arguments = {L"--camera-zoom="},
     .verdict = refuse,
     .problem = "--camera-zoom=: expected a factor from 0.01 to 100"},
    {.name = "Formats", .arguments = {L"--formats"}, .verdict = showFormats},
    {.name = "FormatsAfterHelpIsHelp", .arguments = {L"--formats", L"--help"}, .verdict = showHelp},
    {.name = "FormatsRefusedWithABadOption",
     .arguments = {L"--formats", L"--point-size=x"},
     .verdict = refuse,
     .problem = "--point-size=x: expected a width in pixels from 1 to 64"},
};

INSTANTIATE_TEST_SUITE_P(Arguments, ReadViewerOptions, testing::ValuesIn(viewerLines), caseName);

}  // namespace
