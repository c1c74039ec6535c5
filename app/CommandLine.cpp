// The options: a model file, --model, --texture, --up, --windowed[=WxH], --stats,
// --bg-color, --no-turn, --animation, --camera, --output, --resolution, --no-background, the
// viewer's marks and first view, --formats, --watch, --help (-h), --version, and -- before
// names.
#include "app/CommandLine.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <iterator>

#include "app/NarrowPath.h"
#include "platform/win32.h"

// Turns the program's arguments into one CommandLine: the options filled in, and a verdict on
// whether to refuse them or to show the help, the version or the formats instead of running.
// readCommandLine goes through argv once, left to right, finds the option each argument names and
// hands its value to a small reader that takes the whole text or fails. The loop index i is shared
// with valueOf, which moves it on when a value is the next argument. Whatever cannot be read goes
// to refuse, whose verdict ends the pass. Help, version and formats are noted on the way and
// decided after it.
const char* const usageText =
    "Usage: torvex [OPTION]... [FILE]\n"
    "Shows a textured, lit model turning in a full-screen window until Escape or close:\n"
    "FILE (.obj, .gltf, .glb, the mesh text .txt, ...) or the program's own cube.\n"
    "\n"
    "  --model FILE       the model to show, as FILE is\n"
    "  --texture FILE     the picture to put on it (PNG, JPEG, BMP, TGA, ...), in place of\n"
    "                     the model's own or data/opengl.tga\n"
    "  --up=AXIS          which way is up in the model: +x, -x, +y, -y, +z or -z\n"
    "                     (glTF +y, FBX its own, any other +y when not given)\n"
    "  --windowed[=WxH]   a window of W x H pixels (1280x720 when not given),\n"
    "                     leaving the display mode as it is\n"
    "  --stats            once a second, frames per second and CPU milliseconds per frame\n"
    "  --bg-color=#RRGGBB the background, such as #ffffff (grey behind a model file,\n"
    "                     black behind the mesh text when not given)\n"
    "  --no-turn          the model does not turn by itself (its animation still plays)\n"
    "  --animation=N      which of the model's animations plays: N from 0, all, or none\n"
    "                     (the first when not given)\n"
    "  --camera=N         the first view from the file's camera N, from 0\n"
    "  --output=FILE      write the first frame to FILE as a PNG (- for stdout) and exit,\n"
    "                     showing no window\n"
    "  --resolution=WxH   the picture's size with --output (1280x720 when not given; N for\n"
    "                     N x N)\n"
    "  --no-background    the picture's background transparent, with --output\n"
    "  --grid, --axes     a grid on the floor under the model; the axes through its centre\n"
    "                     (x red, y green, z blue)\n"
    "  --edges            the edges of the model's triangles in dark lines over its faces\n"
    "  --point-size=N     points N pixels wide, 1 to 64 (a few, by the window's size, when\n"
    "                     not given)\n"
    "  --camera-azimuth=DEG    the first view turned DEG degrees about the vertical axis,\n"
    "                          as a drag to the right turns it\n"
    "  --camera-elevation=DEG  the first view from DEG degrees above the model, -85 to 85\n"
    "  --camera-zoom=FACTOR    the first view FACTOR times nearer (0.5: twice as far)\n"
    "  --formats          the formats this build opens, with their extensions\n"
    "  --watch            read the model again, seen as it is, whenever a file it was\n"
    "                     read from changes on disk\n"
    "  --help (or -h)     this text\n"
    "  --version          the program's version\n"
    "  --                 the arguments after it are file names, even one starting with -\n"
    "\n"
    "While it runs:\n"
    "  left drag, arrows  turn the view about the model\n"
    "  right/middle drag  slide the view\n"
    "  wheel              nearer / farther\n"
    "  double click, R    back to the first view\n"
    "  Space              hold / go on: the turn and the animation\n"
    "  A                  the model's next animation (all, then none, then the first)\n"
    "  C                  the file's next camera, then back to the first view\n"
    "  G, X, E            the grid, the axes, the edges: on / off\n"
    "  N                  a line with the file's name, its triangles and frames per second\n"
    "  H                  the list of these keys over the picture\n"
    "  F12                save the picture as torvex-YYYYMMDD-HHMMSS.png, working folder\n"
    "  F11, Alt+Enter     full screen / window\n"
    "  drop a file        a model replaces the one shown, a picture its texture\n"
    "  Escape             quit\n";

namespace {

// A path the command line names that cannot be kept, with what named it.
constexpr const char* unusablePath =
    "%s: the file name cannot be used (too long, or not a valid name)";

// The bound on each side for --windowed and for --resolution, both read through readSide. It also
// stops readSide's digit loop, so a very long number cannot overflow. The refusal texts of both
// options spell out 16384 themselves and have to change with it.
constexpr int largestWindowSide = 16384;

// The message only has to name the argument: a longer one is cut to this many
// characters and "...".
constexpr std::size_t shownCharacters = 48;

// What an argument looks like in a message: cut to shownCharacters, and with each
// control character as "\\x1b", so an argument cannot drive the terminal it is shown on.
void showArgument(const wchar_t* argument, char* shown, std::size_t capacity) {
    // Sized for the worst case: 48 control characters at 4 places each make 192, and the last 4
    // hold "..." and the terminator. A longer escape or a longer ending needs a larger buffer here
    // and in refuse.
    wchar_t escaped[4 * shownCharacters + 4] = {};
    std::size_t length = 0;
    std::size_t taken = 0;
    for (; argument[taken] != L'\0' && taken < shownCharacters; ++taken) {
        const wchar_t c = argument[taken];
        if (c < 0x20 || c == 0x7f) {
            // The 5 is the four characters of an escape such as \x1b plus the terminator. length
            // grows by 4 only, so the next character overwrites that terminator.
            std::swprintf(escaped + length, 5, L"\\x%02x", static_cast<unsigned>(c));
            length += 4;
        } else {
            escaped[length++] = c;
        }
    }
    // Characters are left over only when the loop stopped at its limit: an argument of exactly 48
    // characters is shown whole, one of 49 gets the dots.
    if (argument[taken] != L'\0') {
        std::wcscpy(escaped + length, L"...");
    }
    // Text that cannot be converted is shown as nothing, so the message still goes out with a
    // terminated string in its place.
    if (!toNarrowText(escaped, shown, capacity)) shown[0] = '\0';
}

// Sets the verdict that stops readCommandLine's loop and writes the message. The format must hold
// exactly one %s, which takes the argument as showArgument renders it, and any other percent sign
// in it must be doubled. A second call replaces the first one's message, and a message too long
// for line.problem is cut by snprintf.
void refuse(CommandLine& line, const char* format, const wchar_t* argument) {
    line.verdict = CommandLineVerdict::refuse;
    // A character takes at most 4 bytes.
    char shown[4 * (4 * shownCharacters + 4)] = {};
    showArgument(argument, shown, sizeof shown);
    std::snprintf(line.problem, sizeof line.problem, format, shown);
}

// An option's value: after '=' in the same argument, or the next argument.
const wchar_t* valueOf(const wchar_t* argument, std::size_t nameLength, int& i, int argc,
                       const wchar_t* const* argv) {
    // The caller has already matched the name with isOption, so the character at nameLength is
    // either '=' or the end. "--model=" therefore gives an empty string, not null, and the readers
    // have to refuse it themselves.
    if (argument[nameLength] == L'=') return argument + nameLength + 1;
    // Moving i on keeps the loop from reading the value again as an argument. The next argument is
    // taken whatever it starts with, so "--camera-azimuth -30" and "--output -" work. Null is left
    // for an option that ends the command line.
    if (i + 1 < argc) return argv[++i];
    return nullptr;
}

// Fails when toNarrowPath cannot fit or convert the name into pathCapacity bytes; the callers turn
// that into a refusal.
bool readPath(const wchar_t* value, char (&path)[pathCapacity]) {
    return toNarrowPath(value, path, pathCapacity);
}

// The model named without --model: the first argument that is not an option.
void readModelArgument(CommandLine& line, const wchar_t* argument, bool& modelArgumentSeen) {
    // The flag records a bare file name, not whether modelFile is filled: two bare names are
    // refused, while "--model a.obj b.obj" is accepted and shows b.obj, the later of the two.
    if (modelArgumentSeen || *argument == L'\0') {
        refuse(line, "unexpected argument '%s'", argument);
        return;
    }
    modelArgumentSeen = true;
    if (!readPath(argument, line.options.modelFile)) {
        refuse(line, unusablePath, argument);
    }
}

// Lowers and narrows the value for parseUpAxis, which decides whether it is an axis. upGiven is
// set only after that succeeded, so it never stands beside a refused value.
void readUpAxis(CommandLine& line, const wchar_t* value) {
    // The axes are ASCII: anything else, cut to a byte, could pass for one.
    char narrow[8] = {};
    // A value of 8 characters or more would not fit with its terminator; it is not copied, and
    // parseUpAxis is given an empty string instead of a cut one that might match.
    if (std::wcslen(value) < std::size(narrow)) {
        for (std::size_t c = 0; value[c] != L'\0'; ++c) {
            // +Z as +z: the letter's case is the user's.
            const wchar_t lower =
                value[c] >= L'A' && value[c] <= L'Z' ? value[c] - L'A' + L'a' : value[c];
            // Cut to a byte, U+017A would become 0x7A, which is 'z'; as '?' it cannot be mistaken
            // for an axis letter.
            narrow[c] = lower < 0x80 ? static_cast<char>(lower) : '?';
        }
    }
    if (!parseUpAxis(narrow, line.options.up)) {
        refuse(line, "--up=%s: expected +x, -x, +y, -y, +z or -z", value);
        return;
    }
    line.options.upGiven = true;
}

// Reads one side and leaves text on the first character it did not take, so the caller can check
// what follows. The loop stops once value exceeds the limit: from at most 16384 one more digit
// gives at most 163849, which fits a 32-bit long. "99999" ends as 99999 and fails the range check,
// and so does "0". side is written even when the range check fails, so callers must go by the
// result.
bool readSide(const wchar_t*& text, int& side) {
    if (*text < L'0' || *text > L'9') return false;
    long value = 0;
    while (*text >= L'0' && *text <= L'9' && value <= largestWindowSide) {
        value = value * 10 + (*text++ - L'0');
    }
    side = static_cast<int>(value);
    return value >= 1 && value <= largestWindowSide;
}

// "WxH", such as 1280x720.
bool readWindowSize(const wchar_t* text, int& width, int& height) {
    // The order of the && chain does the parsing: each readSide moves text on, and ++text steps
    // over the x just checked. The last test refuses trailing text, so "800x600.obj" is no size,
    // although width and height have been written by then.
    return readSide(text, width) && (*text == L'x' || *text == L'X') && readSide(++text, height) &&
           *text == L'\0';
}

// Gives 0 to 15, or -1 for anything else, the terminating zero included; readColour relies on that
// to stop at the end of a short text.
int hexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// "#RRGGBB", the '#' optional (a shell takes a word starting with it for a comment).
bool readColour(const wchar_t* text, DisplayColour& colour) {
    if (*text == L'#') ++text;
    unsigned char channels[3] = {};
    for (unsigned char& channel : channels) {
        const int high = hexDigit(text[0]);
        // When the first digit is missing, text[0] may be the terminator, so text[1] must not be
        // read. For "4d" the pair gives 4 * 16 + 13 = 77.
        const int low = high < 0 ? -1 : hexDigit(text[1]);
        if (low < 0) return false;
        channel = static_cast<unsigned char>(high * 16 + low);
        text += 2;
    }
    // Exactly six digits are accepted, and colour is written only after this test, so a refused
    // value leaves the background as it was.
    if (*text != L'\0') return false;
    colour = {channels[0], channels[1], channels[2]};
    return true;
}

// backgroundGiven is what makes Application::initialize pass the colour to the renderer; without
// it the parsed colour would have no effect there.
void parseBackground(CommandLine& line, const wchar_t* value) {
    if (!readColour(value, line.options.background)) {
        refuse(line, "--bg-color=%s: expected #RRGGBB in hexadecimal, such as #4d4d4d", value);
        return;
    }
    line.options.backgroundGiven = true;
}

// A count from 0, such as an animation's or a camera's place in the file.
bool readIndex(const wchar_t* text, int& index) {
    if (*text < L'0' || *text > L'9') return false;
    long value = 0;
    while (*text >= L'0' && *text <= L'9') {
        value = value * 10 + (*text++ - L'0');
        // Tested after each digit, so value stays below about ten million and cannot overflow
        // however many digits follow. Whether the model has that many animations or cameras is not
        // known here.
        if (value > 1000000) return false;
    }
    index = static_cast<int>(value);
    return *text == L'\0';
}

void readAnimationChoice(CommandLine& line, const wchar_t* value) {
    AnimationChoice& choice = line.options.animation;
    if (std::wcscmp(value, L"all") == 0) {
        choice = {AnimationChoice::Kind::all, 0};
    } else if (std::wcscmp(value, L"none") == 0) {
        choice = {AnimationChoice::Kind::none, 0};
    } else if (readIndex(value, choice.index)) {
        // readIndex has stored the number but not the kind. Setting it here makes the last option
        // win: after "--animation=none --animation=2" the kind must change from none to one.
        choice.kind = AnimationChoice::Kind::one;
    } else {
        refuse(line, "--animation=%s: expected a number from 0, all or none", value);
    }
}

// "WxH", or "N" for a square of N (a thumbnailer's size).
void readResolution(CommandLine& line, const wchar_t* value) {
    const wchar_t* text = value;
    int side = 0;
    // One side with nothing after it is a square: "512" gives 512 by 512. For "800x600" readSide
    // stops at the x, and readWindowSize starts again from value, because text has already moved
    // on.
    if (readSide(text, side) && *text == L'\0') {
        line.options.outputWidth = side;
        line.options.outputHeight = side;
    } else if (!readWindowSize(value, line.options.outputWidth, line.options.outputHeight)) {
        refuse(line,
               "--resolution=%s: expected WIDTHxHEIGHT or one side, each from 1 to 16384, "
               "such as 800x600",
               value);
    }
}

// A decimal number from low to high, such as -30 or 1.5.
bool readNumber(const wchar_t* text, double low, double high, double& number) {
    // Empty text has to be refused here: wcstod would return 0 with end at the terminator, which
    // the check below would take for a number.
    if (*text == L'\0' || std::wcslen(text) > 32) return false;
    wchar_t* end = nullptr;
    const double value = std::wcstod(text, &end);
    // wcstod also accepts "inf" and "nan". NaN compares false with both bounds and would pass the
    // range test, so isfinite is needed. The test on end refuses text after the number, as in
    // "1.5x".
    if (*end != L'\0' || !std::isfinite(value) || value < low || value > high) return false;
    number = value;
    return true;
}

// One of the viewer's number options: its value read into number, or refused with what it
// expects.
void readNumberOption(CommandLine& line, const wchar_t* name, const char* expected, double low,
                      double high, float& number, int& i, int argc, const wchar_t* const* argv) {
    const wchar_t* value = valueOf(argv[i], std::wcslen(name), i, argc, argv);
    double read = 0.0;
    if (value == nullptr) {
        refuse(line, "%s needs a number", name);
    } else if (!readNumber(value, low, high, read)) {
        // The names are ASCII; the value is shown as every argument is.
        char narrowName[32] = {};
        for (std::size_t c = 0; name[c] != L'\0' && c + 1 < sizeof narrowName; ++c) {
            narrowName[c] = static_cast<char>(name[c]);
        }
        char format[160];
        // The format is built in two steps: %%s survives this call as %s, giving for example
        // "--point-size=%s: expected a width in pixels from 1 to 64", and refuse then puts the
        // value in. For that reason expected must not contain a percent sign.
        std::snprintf(format, sizeof format, "%s=%%s: expected %s", narrowName, expected);
        refuse(line, format, value);
    } else {
        // Stored only once the value is in range; on either refusal number keeps what it held
        // before.
        number = static_cast<float>(read);
    }
}

// The name must be followed by the end or by '=', so "--camera-zoom" is not taken for "--camera",
// and the order of these tests in readCommandLine does not matter. argument[length] is read only
// after the first length characters matched, so it lies within the string.
bool isOption(const wchar_t* argument, const wchar_t* name) {
    const std::size_t length = std::wcslen(name);
    return std::wcsncmp(argument, name, length) == 0 &&
           (argument[length] == L'\0' || argument[length] == L'=');
}

// Shared by the options that name a file. An empty value counts as a missing one, so "--output="
// is refused instead of passing for no output, which an empty outputFile stands for. When the path
// cannot be kept the message shows the option's name, not the path.
void readPathOption(CommandLine& line, const wchar_t* name, char (&path)[pathCapacity], int& i,
                    int argc, const wchar_t* const* argv) {
    const wchar_t* value = valueOf(argv[i], std::wcslen(name), i, argc, argv);
    if (value == nullptr || *value == L'\0') {
        refuse(line, "%s needs a file name", name);
    } else if (!readPath(value, path)) {
        refuse(line, unusablePath, name);
    }
}

}  // namespace

// Starts from a fresh CommandLine, so nothing of an earlier call remains, and skips argv[0]. An
// option given again overwrites its earlier value. After a refusal the options may be partly
// filled, so the verdict has to be looked at before they are used.
void readCommandLine(int argc, const wchar_t* const* argv, CommandLine& line) {
    line = CommandLine{};
    // Counts any argument at all, even a lone "--". Application::escapeEnds reads it to choose
    // between Escape being held and Escape being pressed.
    line.options.anyGiven = argc > 1;
    bool help = false;
    bool version = false;
    bool formats = false;
    bool modelArgumentSeen = false;
    // Kept apart because outputWidth and outputHeight alone do not tell whether --resolution was
    // given.
    bool resolutionGiven = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc && line.verdict != CommandLineVerdict::refuse; ++i) {
        const wchar_t* argument = argv[i];
        // After "--" every argument is a file's name, one starting with '-' too.
        if (optionsEnded) {
            readModelArgument(line, argument, modelArgumentSeen);
        } else if (std::wcscmp(argument, L"--") == 0) {
            optionsEnded = true;
        } else if (isOption(argument, L"--model")) {
            readPathOption(line, L"--model", line.options.modelFile, i, argc, argv);
        } else if (isOption(argument, L"--texture")) {
            readPathOption(line, L"--texture", line.options.textureFile, i, argc, argv);
        } else if (isOption(argument, L"--up")) {
            const wchar_t* value = valueOf(argument, 4, i, argc, argv);
            if (value == nullptr) {
                refuse(line, "%s needs an axis: +x, -x, +y, -y, +z or -z", L"--up");
            } else {
                readUpAxis(line, value);
            }
        } else if (std::wcscmp(argument, L"--windowed") == 0) {
            // The last of several --windowed wins, a size given before included; a size may
            // follow as the next argument ("--windowed 800x600"): a model file named like a
            // size is given with --model, or after --.
            const StartOptions defaults;
            line.options.windowed = true;
            line.options.windowWidth = defaults.windowWidth;
            line.options.windowHeight = defaults.windowHeight;
            int width = 0;
            int height = 0;
            // Read into locals because readWindowSize can write both numbers and still fail, as
            // for a model named 800x600.obj; the defaults just set must survive that. i moves on
            // only when the argument was a size, so in "--windowed cube.obj" the file name is left
            // for the next round.
            if (i + 1 < argc && readWindowSize(argv[i + 1], width, height)) {
                line.options.windowWidth = width;
                line.options.windowHeight = height;
                ++i;
            }
        } else if (std::wcsncmp(argument, L"--windowed=", 11) == 0) {
            line.options.windowed = true;
            // 11 is the length of "--windowed=" with its equals sign. Here a size is required:
            // "--windowed=" with nothing after it is refused, unlike the bare option.
            if (!readWindowSize(argument + 11, line.options.windowWidth,
                                line.options.windowHeight)) {
                refuse(line,
                       "--windowed=%s: expected WIDTHxHEIGHT, each from 1 to 16384, such as "
                       "1280x720",
                       argument + 11);
            }
        } else if (isOption(argument, L"--bg-color")) {
            const wchar_t* value = valueOf(argument, 10, i, argc, argv);
            if (value == nullptr) {
                refuse(line, "%s needs a colour: #RRGGBB, such as #4d4d4d", L"--bg-color");
            } else {
                parseBackground(line, value);
            }
        } else if (isOption(argument, L"--animation")) {
            const wchar_t* value = valueOf(argument, 11, i, argc, argv);
            if (value == nullptr) {
                refuse(line, "%s needs a number from 0, all or none", L"--animation");
            } else {
                readAnimationChoice(line, value);
            }
        } else if (isOption(argument, L"--camera")) {
            const wchar_t* value = valueOf(argument, 8, i, argc, argv);
            if (value == nullptr) {
                refuse(line, "%s needs a camera's number, from 0", L"--camera");
            } else if (!readIndex(value, line.options.camera)) {
                refuse(line, "--camera=%s: expected a camera's number, from 0", value);
            }
        } else if (isOption(argument, L"--output")) {
            readPathOption(line, L"--output", line.options.outputFile, i, argc, argv);
        } else if (isOption(argument, L"--resolution")) {
            const wchar_t* value = valueOf(argument, 12, i, argc, argv);
            if (value == nullptr) {
                refuse(line, "%s needs a size: WIDTHxHEIGHT, such as 800x600", L"--resolution");
            } else {
                readResolution(line, value);
                resolutionGiven = true;
            }
        } else if (std::wcscmp(argument, L"--no-background") == 0) {
            line.options.transparentBackground = true;
        } else if (std::wcscmp(argument, L"--grid") == 0) {
            line.options.grid = true;
        } else if (std::wcscmp(argument, L"--axes") == 0) {
            line.options.axes = true;
        } else if (std::wcscmp(argument, L"--edges") == 0) {
            line.options.edges = true;
        } else if (isOption(argument, L"--point-size")) {
            readNumberOption(line, L"--point-size", "a width in pixels from 1 to 64", 1.0, 64.0,
                             line.options.pointSize, i, argc, argv);
        } else if (isOption(argument, L"--camera-azimuth")) {
            readNumberOption(line, L"--camera-azimuth", "degrees from -360 to 360", -360.0, 360.0,
                             line.options.firstView.azimuth, i, argc, argv);
        } else if (isOption(argument, L"--camera-elevation")) {
            readNumberOption(line, L"--camera-elevation", "degrees from -85 to 85", -85.0, 85.0,
                             line.options.firstView.elevation, i, argc, argv);
            // Lets an elevation of 0 that was asked for be told from none given. It is set after a
            // refusal too, which changes nothing, as the loop then ends.
            line.options.firstView.elevationGiven = true;
        } else if (isOption(argument, L"--camera-zoom")) {
            readNumberOption(line, L"--camera-zoom", "a factor from 0.01 to 100", 0.01, 100.0,
                             line.options.firstView.zoom, i, argc, argv);
        } else if (std::wcscmp(argument, L"--formats") == 0) {
            formats = true;
        } else if (std::wcscmp(argument, L"--watch") == 0) {
            line.options.watch = true;
        } else if (std::wcscmp(argument, L"--no-turn") == 0) {
            line.options.turn = false;
        } else if (std::wcscmp(argument, L"--stats") == 0) {
            line.options.stats = true;
        } else if (std::wcscmp(argument, L"--help") == 0 || std::wcscmp(argument, L"-h") == 0) {
            help = true;
        } else if (std::wcscmp(argument, L"--version") == 0) {
            version = true;
        } else if (argument[0] == L'-') {
            // Has to come after all the option tests, since it catches whatever else starts with
            // '-', a lone "-" included. A file with such a name is reached with --model or after
            // "--".
            refuse(line, "unknown option '%s'", argument);
        } else {
            readModelArgument(line, argument, modelArgumentSeen);
        }
    }
    // Leaves before the code below can replace the refusal: "--help --bogus" reports the unknown
    // option and shows no help.
    if (line.verdict == CommandLineVerdict::refuse) return;
    // Without a picture to make they would be dropped unseen.
    if (line.options.outputFile[0] == '\0' && !help && !version) {
        // Checked after the loop because --output may come later on the line than the options that
        // depend on it. With both --resolution and --no-background given and no --output, the
        // second refuse replaces the message, so --no-background is the one named.
        if (resolutionGiven)
            refuse(line, "%s is for a picture: give --output too", L"--resolution");
        if (line.options.transparentBackground) {
            refuse(line, "%s is for a picture: give --output too", L"--no-background");
        }
        if (line.verdict == CommandLineVerdict::refuse) return;
    }
    // Decided in a fixed order, not by position: "--version --help" shows the help, and --formats
    // counts only without the other two. With none of them given, the verdict stays as
    // CommandLine{} set it.
    if (help) {
        line.verdict = CommandLineVerdict::showHelp;
    } else if (version) {
        line.verdict = CommandLineVerdict::showVersion;
    } else if (formats) {
        line.verdict = CommandLineVerdict::showFormats;
    }
}
