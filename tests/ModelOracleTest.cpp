// The mesh reader against the stream-based reader it replaced: every token of the tables,
// wherever it stands in a file, must be accepted or refused as that reader did and read to
// the same bits, on one thread or split over several.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "import/own/ModelFile.h"
#include "platform/LoadFailure.h"
#include "scene/SceneTexts.h"
#include "tests/oracle/StreamModelReader.h"
#include "tests/support/CommittedData.h"
#include "tests/support/LineEndings.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDirTest.h"

namespace {

using testing_support::caseName;

using namespace std::string_literals;

// A row of a table: the name its test takes, and the bytes (NULs and all, hence the
// std::string literals).
struct Token {
    const char* name;
    std::string text;
};

std::string printable(std::string_view bytes) {
    std::string out;
    char escaped[8];
    for (unsigned char c : bytes) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out;
}

void PrintTo(const Token& token, std::ostream* os) {
    *os << token.name << " \"" << printable(token.text) << '"';
}

std::string repeated(std::size_t times, std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// Half the smallest subnormal, 2^-150, exactly: a tie that rounds to even, which is zero.
const std::string halfSmallestSubnormal =
    "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094"
    "181060791015625";

// Values where std::from_chars and stream extraction part ways, and their neighbours.
const std::vector<Token> valueTokens = {
    // A leading '+': extraction takes it, from_chars does not.
    {"PlusBeforeDigits", "+1.5"},
    {"PlusBeforePoint", "+.5"},
    {"PlusThenMinus", "+-1"},
    {"MinusThenPlus", "-+1"},
    {"PlusAlone", "+"},
    {"MinusAlone", "-"},
    {"MinusThenSpace", "- 1"},
    // Cut inside the exponent: extraction takes the 'e' and refuses, from_chars stops before it.
    {"ExponentLetterOnly", "1e"},
    {"ExponentSignOnly", "1e+"},
    {"ExponentMinusOnly", "2.5E-"},
    {"PointThenExponentLetter", "1.e"},
    {"ZeroPointThenExponentLetter", "0.e"},
    {"ExponentTwoSigns", "1e+-5"},
    {"ExponentThenLetter", "1ex"},
    // Exponents.
    {"Exponent", "1e5"},
    {"CapitalNegativeExponent", "1E-3"},
    {"PointThenExponent", "5.e3"},
    {"PlusExponentLeadingZero", "1e+05"},
    {"ExponentManyLeadingZeros", "1e0000000000000000000005"},
    {"SecondExponent", "1e5e5"},
    {"PointAfterExponent", "1e5.5"},
    {"ExponentWithoutMantissa", "e5"},
    {"PointThenExponentOnly", ".e5"},
    {"ZeroWithHugeExponent", "0e999999"},
    {"ExponentBeyondLong", "1e99999999999999999999"},
    {"NegativeExponentBeyondLong", "1e-99999999999999999999"},
    // Underflow: extraction keeps a subnormal or a zero; from_chars calls a zero out of range.
    {"Subnormal", "1e-40"},
    {"SmallestSubnormal", "1e-45"},
    {"LargestSubnormal", "1.1754942e-38"},
    {"SmallestNormal", "1.17549435e-38"},
    {"JustAboveHalfSmallestSubnormal", "7.1e-46"},
    {"JustBelowHalfSmallestSubnormal", "7e-46"},
    {"HalfSmallestSubnormalExactly", halfSmallestSubnormal + "e-46"},
    {"HalfSmallestSubnormalAndABit", halfSmallestSubnormal + "000000000001e-46"},
    {"UnderflowToZero", "1e-46"},
    {"UnderflowToMinusZero", "-1e-50"},
    {"PointedUnderflowToZero", "1.5e-50"},
    {"PointedUnderflowToMinusZero", "-2.5e-46"},
    {"UnderflowFarOut", "1e-999999"},
    // Overflow, and the edge of the float range: 3.40282356779...e38 is halfway past the
    // largest float and rounds to infinity.
    {"AboveFloatRange", "1e39"},
    {"BelowFloatRange", "-3.5e38"},
    {"LargestFloat", "3.40282347e38"},
    {"RoundsDownToLargestFloat", "3.4028235e38"},
    {"RoundsUpPastLargestFloat", "3.4028236e38"},
    {"HalfwayPastLargestFloat", "340282356779733661637539395458142568448"},
    {"JustBelowHalfwayPastLargestFloat", "340282356779733661637539395458142568447"},
    {"MinusHalfwayPastLargestFloat", "-340282356779733661637539395458142568448"},
    // Words from_chars reads as numbers and extraction does not.
    {"Infinity", "inf"},
    {"MinusInfinity", "-inf"},
    {"InfinitySpelledOut", "infinity"},
    {"InfinityCapitals", "INF"},
    {"NotANumber", "nan"},
    {"NotANumberWithPayload", "NAN(123)"},
    {"MinusNotANumber", "-nan"},
    // Hexadecimal: both stop at the 'x', having read a zero.
    {"HexFloat", "0x1p3"},
    {"HexCapitalX", "0X10"},
    {"HexMinusZero", "-0x0"},
    {"HexWithoutZero", "x10"},
    // A number running into a letter, a second point, a sign or a comma.
    {"LettersAfter", "1.5abc"},
    {"SecondPoint", "1.2.3"},
    {"TwoPoints", "1..2"},
    {"PointAlone", "."},
    {"MinusPoint", "-."},
    {"PointFirst", ".5"},
    {"PointLast", "5."},
    {"MinusRunsOn", "1-2"},
    {"PlusRunsOn", "1+2"},
    {"PointsRunOn", ".5.5"},
    {"Comma", "1,5"},
    // Zeros.
    {"MinusZero", "-0"},
    {"MinusZeroPointZero", "-0.0"},
    {"LeadingZeros", "0001.5"},
    {"OnlyZeros", repeated(40, "0")},
    {"MinusZerosAroundPoint", "-000.000"},
    {"LeadingZerosBeforeSmallestSubnormal", repeated(30, "0") + "1e-45"},
    // Long mantissas (400 digits), rounded only by their far digits.
    {"LongIntegerOverflows", repeated(400, "9")},
    {"LongFraction", "0." + repeated(40, "1234567890")},
    {"LongFractionUnderflows", "0." + repeated(398, "0") + "1"},
    {"LongMantissaScaledBack", "1" + repeated(399, "0") + "e-399"},
    {"TieRoundsToEven", "16777217"},
    {"TieBrokenByFarDigit", "16777217." + repeated(390, "0") + "1"},
    // Bytes outside ASCII, and NULs.
    {"UnicodeMinus", "\xE2\x88\x92"s + "1"},
    {"FullwidthDigit", "\xEF\xBC\x91"},
    {"NonBreakingSpaceAfter", "1\xC2\xA0"},
    {"HighByteAfter", "1\xFF"},
    {"HighByteBefore", "\x80"s + "1"},
    {"NulAfter", "1\0"s},
    {"NulBefore", "\0"s + "1"},
};

// The vertex count where extraction's `>> int` and a hand-written or from_chars reading of
// an integer may part ways. The data that follows holds 36 vertices.
const std::vector<Token> countTokens = {
    {"Plain", "36"},
    {"Plus", "+36"},
    {"LeadingZero", "036"},
    {"ManyLeadingZeros", repeated(30, "0") + "36"},
    {"Fraction", "36.5"},
    {"Exponent", "3e1"},
    {"Hex", "0x24"},
    {"MinusZero", "-0"},
    {"PlusZero", "+0"},
    {"Zero", "0"},
    {"One", "1"},
    {"OneFewer", "35"},
    {"OneMore", "37"},
    {"SpaceThenLetters", " 36abc"},
    {"Letters", "36abc"},
    {"TabFirst", "\t36"},
    {"VerticalTabFirst", "\v36"},
    {"FormFeedFirst", "\f36"},
    {"LoneCrFirst", "\r36"},
    {"CrLfFirst", "\r\n36"},
    {"ColonRightAfter", "36:"},
    {"Negative", "-1"},
    {"MinusPlus", "-+36"},
    {"PlusMinus", "+-36"},
    {"SignThenSpace", "+ 36"},
    {"Empty", ""},
    {"Word", "abc"},
    {"IntMax", "2147483647"},
    {"IntMaxPlusOne", "2147483648"},
    {"IntMin", "-2147483648"},
    {"BelowIntMin", "-2147483649"},
    {"LimitMinusOne", "134217727"},
    {"Limit", "134217728"},
    {"BeyondInt", "99999999999"},
    // 36 once cut to 32 or 64 bits.
    {"ThirtySixPlusTwoToThe32", "4294967332"},
    {"ThirtySixMinusTwoToThe32", "-4294967260"},
    {"ThirtySixPlusTwoToThe64", "18446744073709551652"},
    {"FullwidthDigits", "\xEF\xBC\x93\xEF\xBC\x96"},
    {"NulFirst", "\0"s + "36"},
    {"NulAfter", "36\0"s},
};

// What may stand between two values; the classic locale's white space is exactly
// " \t\n\v\f\r".
const std::vector<Token> separatorTokens = {
    {"Space", " "},
    {"Tab", "\t"},
    {"VerticalTab", "\v"},
    {"FormFeed", "\f"},
    {"LoneCr", "\r"},
    {"Lf", "\n"},
    {"CrLf", "\r\n"},
    {"CrCrLf", "\r\r\n"},
    {"LfCr", "\n\r"},
    {"CrCr", "\r\r"},
    {"AllWhiteSpace", " \t\v\f\r\n"},
    {"Nothing", ""},
    {"Nul", "\0"s},
    {"Backspace", "\b"},
    {"ShiftOut", "\x0e"},
    {"FileSeparator", "\x1c"},
    {"NonBreakingSpace", "\xA0"},
    {"Utf8NonBreakingSpace", "\xC2\xA0"},
    {"NextLine", "\x85"},
    {"Comma", ","},
    {"Semicolon", ";"},
};

std::string headed(const std::string& count, const std::string& data) {
    return "Vertex Count: " + count + "\n\nData:\n\n" + data;
}

// Whole files, for what lies around the values: the headings, the two characters after
// the second ':', the size bound, text after the last vertex.
std::vector<Token> fileTokens() {
    const std::string oneVertex = "1 2 3 4 5 6 7 8";
    // Enough text after the last vertex for a split to land inside it.
    const std::string tail = " nan inf 1e99 x " + repeated(20, "+1.5 -- 1e 0x1p3 ... ");
    std::vector<Token> files = {
        {"Empty", ""},
        {"OnlyAColon", ":"},
        {"NoColon", "Vertex Count 1\n\nData\n\n" + oneVertex},
        {"NoSecondColon", "Vertex Count: 1\n\nData\n\n" + oneVertex},
        {"EndsAfterCount", "Vertex Count: 12"},
        {"SecondColonRightAfterCount", "Vertex Count: 1:\n\n" + oneVertex},
        {"SecondColonFurtherOn", "Count:1 junk: more:\n\n" + oneVertex},
        {"LettersTakenAfterSecondColon", "Vertex Count: 1\nData:ab" + oneVertex},
        // Two characters follow the second ':', a CR LF pair being one of them.
        {"OneLfThenDigits", "Vertex Count: 1\n\nData:\n12 2 3 4 5 6 7 8 9"},
        {"OneCrLfThenDigits", "Vertex Count: 1\r\nData:\r\n12 2 3 4 5 6 7 8 9"},
        {"OneCrLfThenEnd", "Vertex Count: 0\r\n\r\nData:\r\n"},
        {"TwoCrLfsThenEnd", "Vertex Count: 0\r\n\r\nData:\r\n\r\n"},
        {"CrCrLfThenEnd", "Vertex Count: 0\nData:\r\r\n"},
        {"LoneCrThenEnd", "Vertex Count: 0\nData:\r"},
        {"TwoLoneCrsThenValues", "Vertex Count: 1\r\rData:\r\r" + oneVertex + "\r"},
        {"CrThenCrLfThenDigits", "Vertex Count: 1\nData:\r\r\n12 2 3 4 5 6 7 8 9"},
        {"ZeroVerticesThenJunk", "Vertex Count: 0\n\nData:\n\nnan inf junk" + tail},
        {"JunkAfterLastVertex", headed("1", oneVertex + tail)},
        {"OverflowAfterLastVertex", headed("1", oneVertex + " 1e39")},
        {"ValueMissing", headed("2", oneVertex + "\n1 2 3 4 5 6 7\n")},
        {"CountAboveWhatFits", headed("3", oneVertex + "\n" + oneVertex)},
        {"LargestCountNoData", headed("134217727", "")},
        // The shortest texts two vertices fit in: 31 characters, or 32 of points.
        {"ShortestTwoVertices", headed("2", "1 1 1 1 1 1 1 1\n1 1 1 1 1 1 1 1")},
        {"ShortestTwoVerticesCrLf", headed("2", "1 1 1 1 1 1 1 1\r\n1 1 1 1 1 1 1 1")},
        {"ShortestTwoVerticesRunTogether", headed("2", "1" + repeated(15, "-1"))},
        {"TwoVerticesOfPoints", headed("2", repeated(16, ".1"))},
        {"TwoVerticesOneCharacterShort", headed("2", "11" + repeated(14, "-1"))},
    };

    // Many vertices in every form a middle value may take, so that splits fall between
    // unlike numbers; "1.2.3" is two values, which shifts the rest along.
    const char* const forms[] = {"+1.5",  "-0",      "1e-46",   "-1e-50", "1e-40",
                                 "5.e3",  "+.5",     "1.5",     "-2",     "3.4028235e38",
                                 "1.2.3", "7.1e-46", "0001.25", "1E-3"};
    const int mixedVertices = 400;
    std::string mixed;
    for (int i = 0; i < mixedVertices * 8; ++i) {
        mixed += forms[i % std::size(forms)];
        mixed += i % 8 == 7 ? "\r\n" : (i % 3 == 0 ? "\t" : " ");
    }
    files.push_back({"ManyVerticesEveryForm", headed(std::to_string(mixedVertices), mixed)});
    return files;
}

// The thread counts each file is read with: 0 lets the size choose, and small files split
// into up to 8 parts put the splits at every few values.
constexpr unsigned threadCounts[] = {0, 1, 2, 3, 4, 5, 8};

// Loaded first each time, so a failed read is seen to leave nothing of it behind.
const std::string earlierModel = headed("1", "1 2 3 4 5 6 7 8\n");

std::string valueBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[48];
    std::snprintf(text, sizeof text, "%a (0x%08x)", static_cast<double>(value),
                  static_cast<unsigned>(bits));
    return text;
}

// Empty when the two agree bit for bit; otherwise the first value that differs.
std::string meshDifference(const ModelData& actual, const ModelData& expected) {
    if (actual.vertexCount != expected.vertexCount) {
        return std::to_string(actual.vertexCount) + " vertices where the stream read " +
               std::to_string(expected.vertexCount);
    }
    const std::size_t values = static_cast<std::size_t>(actual.vertexCount) * 8;
    const float* const a = actual.vertexCount > 0 ? &actual.vertices[0].x : nullptr;
    const float* const e = expected.vertexCount > 0 ? &expected.vertices[0].x : nullptr;
    for (std::size_t i = 0; i < values; ++i) {
        if (std::memcmp(&a[i], &e[i], sizeof(float)) != 0) {
            return "value " + std::to_string(i) + " is " + valueBits(a[i]) +
                   " where the stream read " + valueBits(e[i]);
        }
    }
    return {};
}

std::string shown(const std::string& text) {
    constexpr std::size_t shownLength = 240;
    if (text.size() <= shownLength) return '"' + printable(text) + '"';
    return '"' + printable(text.substr(0, shownLength)) + "\"... (" + std::to_string(text.size()) +
           " bytes)";
}

// Reads text with the stream reader, then with every thread count (and once as the program
// calls it, without a failure to fill), and holds each read to the stream's verdict and
// bits; a refusal must leave no mesh and give a reason.
testing::AssertionResult readsAsTheStreamDid(const std::string& text) {
    ModelData expected;
    const bool expectedLoaded = oracle::streamParseModelText(text, expected);

    struct Read {
        unsigned threads;
        bool withFailure;
    };
    std::vector<Read> reads;
    for (unsigned threads : threadCounts) reads.push_back({threads, true});
    reads.push_back({0, false});

    for (const Read& read : reads) {
        ModelData model;
        if (!parseModelText(earlierModel, model)) {
            return testing::AssertionFailure() << "the earlier model does not load";
        }
        LoadFailure failure;
        const bool loaded =
            parseModelText(text, model, read.withFailure ? &failure : nullptr, read.threads);
        auto differs = [&] {
            return testing::AssertionFailure()
                   << "threads " << read.threads << (read.withFailure ? "" : " (no failure)")
                   << ", the stream " << (expectedLoaded ? "accepts" : "refuses") << " "
                   << shown(text) << ": ";
        };
        if (loaded != expectedLoaded) {
            return differs() << (loaded ? "accepted" : "refused: ") << failure.text();
        }
        if (!loaded) {
            if (model.vertexCount != 0 || !model.vertices.empty()) {
                return differs() << "a mesh left behind";
            }
            if (read.withFailure && failure.empty()) return differs() << "refused without a reason";
            continue;
        }
        const std::string difference = meshDifference(model, expected);
        if (!difference.empty()) return differs() << difference;
    }
    return testing::AssertionSuccess();
}

// Two vertices of distinct values, so a value read into the wrong place shows.
std::vector<std::string> twoVertexValues() {
    std::vector<std::string> values;
    for (int i = 0; i < 16; ++i) values.push_back(std::to_string(i) + ".5");
    return values;
}

std::string twoVertexFile(const std::vector<std::string>& values, bool finalLineBreak) {
    std::string data;
    for (std::size_t i = 0; i < values.size(); ++i) {
        data += values[i];
        if (i % 8 != 7) {
            data += ' ';
        } else if (i + 1 < values.size() || finalLineBreak) {
            data += '\n';
        }
    }
    return headed("2", data);
}

class ValueToken : public testing::TestWithParam<Token> {};

TEST_P(ValueToken, ReadAsTheStreamDidWhereverItStands) {
    const std::string& token = GetParam().text;
    const std::vector<std::string> plain = twoVertexValues();
    for (std::size_t at = 0; at < plain.size(); ++at) {
        std::vector<std::string> values = plain;
        values[at] = token;
        const std::string file = twoVertexFile(values, true);
        EXPECT_TRUE(readsAsTheStreamDid(file)) << "value " << at << " of 16";
        EXPECT_TRUE(readsAsTheStreamDid(withCrLf(file))) << "value " << at << " of 16, CR LF";
        if (at + 1 == plain.size()) {
            const std::string lastInFile = twoVertexFile(values, false);
            EXPECT_TRUE(readsAsTheStreamDid(lastInFile)) << "the file's last value";
            EXPECT_TRUE(readsAsTheStreamDid(withCrLf(lastInFile)))
                << "the file's last value, CR LF";
        }
    }

    // Every value the token: each split lands beside one.
    std::string data;
    for (int i = 0; i < 256 * 8; ++i) data += token + (i % 8 == 7 ? "\n" : " ");
    EXPECT_TRUE(readsAsTheStreamDid(headed("256", data))) << "every value of 256 vertices";
    data.pop_back();
    EXPECT_TRUE(readsAsTheStreamDid(withCrLf(headed("256", data))))
        << "every value of 256 vertices, CR LF, no final line break";
}

INSTANTIATE_TEST_SUITE_P(Forms, ValueToken, testing::ValuesIn(valueTokens), caseName);

// Sets a locale whose decimal point is ','; one is compiled into a scratch directory
// (localedef, from the C library's own locale sources) where none is installed.
bool setDecimalCommaLocale(const std::filesystem::path& scratch) {
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8",
                                        "fr_FR.utf8",  "de_DE",      "fr_FR"};
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (const char* name : commaLocales) {
            if (std::setlocale(LC_ALL, name) != nullptr &&
                *std::localeconv()->decimal_point == ',') {
                return true;
            }
        }
        if (attempt == 0) {
            const std::string made = (scratch / "de_DE.UTF-8").string();
            const std::string command =
                "localedef -i de_DE -f UTF-8 '" + made + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) return false;
            setenv("LOCPATH", scratch.c_str(), 1);
        }
    }
    return false;
}

// The stream reader reads in the classic locale whatever the process's C locale, so a
// decimal comma there must change nothing.
class ValueTokenUnderDecimalComma : public ScratchDirTest {};

TEST_F(ValueTokenUnderDecimalComma, ReadAsTheStreamDid) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!setDecimalCommaLocale(directory())) {
        std::setlocale(LC_ALL, previous.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    const std::vector<std::string> plain = twoVertexValues();
    for (const Token& token : valueTokens) {
        std::vector<std::string> values = plain;
        values[5] = token.text;
        EXPECT_TRUE(readsAsTheStreamDid(twoVertexFile(values, true))) << token.name << ", value 5";
        values = plain;
        values.back() = token.text;
        EXPECT_TRUE(readsAsTheStreamDid(twoVertexFile(values, false))) << token.name << ", last";
    }
    std::setlocale(LC_ALL, previous.c_str());
}

// The committed cube's values: 36 vertices.
std::string cubeData() {
    const std::string text = committedBytes(sceneText::modelFile);
    const std::string heading = "Data:\n\n";
    const std::size_t start = text.find(heading);
    return start == std::string::npos ? std::string() : text.substr(start + heading.size());
}

class CountToken : public testing::TestWithParam<Token> {};

TEST_P(CountToken, ReadAsTheStreamDid) {
    const std::string data = cubeData();
    ASSERT_FALSE(data.empty());
    const std::string file = headed(GetParam().text, data);
    EXPECT_TRUE(readsAsTheStreamDid(file));
    EXPECT_TRUE(readsAsTheStreamDid(withCrLf(file))) << "CR LF";
}

INSTANTIATE_TEST_SUITE_P(Forms, CountToken, testing::ValuesIn(countTokens), caseName);

class SeparatorToken : public testing::TestWithParam<Token> {};

TEST_P(SeparatorToken, ReadAsTheStreamDidWhereverItStands) {
    const std::string& separator = GetParam().text;
    const std::vector<std::string> values = twoVertexValues();
    auto joined = [&](std::size_t replaced) {
        std::string data;
        for (std::size_t i = 0; i < values.size(); ++i) {
            data += values[i];
            if (i + 1 == values.size()) break;
            const bool here = replaced == values.size() || replaced == i;
            data += here ? separator : (i % 8 == 7 ? "\n" : " ");
        }
        return data;
    };

    EXPECT_TRUE(readsAsTheStreamDid(headed("2", joined(values.size())))) << "between all values";
    for (std::size_t at = 0; at + 1 < values.size(); ++at) {
        EXPECT_TRUE(readsAsTheStreamDid(headed("2", joined(at)))) << "after value " << at;
    }
    EXPECT_TRUE(readsAsTheStreamDid(headed("2", separator + joined(0))))
        << "before the first value";
    EXPECT_TRUE(readsAsTheStreamDid(headed("2", joined(0) + separator))) << "after the last value";
    EXPECT_TRUE(readsAsTheStreamDid("Vertex Count:" + separator + "2" + separator + separator +
                                    "Data:" + separator + separator + joined(0)))
        << "in the headings";
}

INSTANTIATE_TEST_SUITE_P(Forms, SeparatorToken, testing::ValuesIn(separatorTokens), caseName);

class WholeFile : public testing::TestWithParam<Token> {};

TEST_P(WholeFile, ReadAsTheStreamDid) {
    EXPECT_TRUE(readsAsTheStreamDid(GetParam().text));
    if (GetParam().text.find('\r') == std::string::npos) {
        EXPECT_TRUE(readsAsTheStreamDid(withCrLf(GetParam().text))) << "CR LF";
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, WholeFile, testing::ValuesIn(fileTokens()), caseName);

}  // namespace
