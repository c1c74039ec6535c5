// Our OBJ parser against tinyobjloader on small texts of every kind it reads, the text cut
// into parts at every place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/oracle/TinyObjOracle.h"

namespace {

// The words in what also name the test, with everything but letters and digits turned into
// underscores, so two entries that differ only in punctuation would clash.
struct ObjText {
    const char* what;
    std::string text;
};

// Writes the vertices, one face naming them all, then a triangle, so that a reader that loses its
// place after a long face is caught by the next one. With fewer than three corners the triangle
// would name vertices that are not there.
std::string manyCorners(int corners) {
    std::string text;
    // Positions repeat every 35 vertices (7 times 5): vertex 36 lies where vertex 1 does, so those
    // corners differ by index alone.
    for (int i = 0; i < corners; ++i) {
        text += "v " + std::to_string(i % 7) + " " + std::to_string(i % 5) + " 0\n";
    }
    text += "f";
    // Indices in the text count from 1, unlike the loop above: 300 corners are named 1 to 300.
    for (int i = 1; i <= corners; ++i) text += " " + std::to_string(i);
    return text + "\nf 1 2 3\n";
}

// Relative indices throughout, so that a part that starts late must know the counts before.
std::string relativeStrip() {
    std::string text;
    for (int i = 0; i < 12; ++i) {
        // For i = 3 this writes "v 3.5 -3 1e-2", "vt 0.3 1" and a normal; for i = 0 the second
        // coordinate is "-0".
        text += "v " + std::to_string(i) + ".5 -" + std::to_string(i) + " 1e-2\nvt 0." +
                std::to_string(i) + " 1\nvn 0 0 1\n";
        // Index -3 needs three vertices before it, hence the wait until i = 2. The ten faces are
        // the same text yet name different corners: -3 is vertex 1 at i = 2 and vertex 10 at i =
        // 11.
        if (i >= 2) text += "f -3/-3/-1 -2/-2/-1 -1/-1/-1\n";
    }
    return text;
}

// Each text must be one the scan takes, since the test asserts that first. A text holding a NUL
// passes its length to std::string, because building from the pointer alone would stop at the
// first NUL.
const ObjText objTexts[] = {
    {"a triangle", "v 1 2 3\nv 4 5 6\nv 7 8 9\nf 1 2 3\n"},
    {"comments and empty lines",
     "# made by hand\n\n   \nv 0 0 0\n\t# indented\nv 1 0 0\nv 0 1 0\n#f 1 2\nf 1 2 3\n"},
    {"negative indices",
     "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n"
     "f -4/-3/-1 -3/-2/-1 -2/-1/-1\nv 2 2 2\nf -1 -2 -3 -4\n"},
    {"corners without texture coordinates or normals",
     "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1//1 2//1 3//1\nf 1/1 2/1 3/1\nf 1 2 3\n"},
    {"polygons", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv -1 .5 0\nf 1 2 3 4 5\nf 1 2 3 4\n"},
    {"a face of more than 255 corners", manyCorners(300)},
    {"groups, objects, materials and smoothing",
     "mtllib a.mtl xb.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a.mtl\ng one  two\ns 1\nf 1 2 3\n"
     "s off\nusemtl none\nf 1 2 3\no the object  \nf 1 2 3\ng\nf 1 2 3\nusemtla.mtl\n"
     "f 3 2 1\ns 4\ng last\n"},
    {"material files read once, the next one then",
     "mtllib m1\nmtllib m1 m2\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m2\nf 1 2 3\nusemtl m1\n"
     "f 1 2 3\nusemtl m1\nf 1 2 3\nusemtl\nf 1 2 3\n"},
    {"smoothing groups of every form",
     "v 0 0 0\nv 1 0 0\nv 0 1 0\ns 0\nf 1 2 3\ns -3\nf 1 2 3\ns 4abc\nf 1 2 3\ns\nf 1 2 3\n"
     "s \t\nf 1 2 3\ns offset\nf 1 2 3\ns 12 13\nf 1 2 3\n"},
    {"CRLF line ends", "v 1 2 3\r\nv 4 5 6\r\nv 7 8 9\r\n\r\nf 1 2 3\r\n"},
    {"CR line ends", "v 1 2 3\rv 4 5 6\r\rv 7 8 9\rf 1 2 3\r"},
    {"a last line without its end", "v 1 2 3\nv 4 5 6\nv 7 8 9\nf 1 2 3"},
    {"numbers in every form",
     "v +1 .5 1.\nv 1e3 -2.5E-3 +.25\nv 1e+2 0.1234567890123 123456789012345678901234567890\n"
     "v 3.4e38 1e-45 -0.0\nv 0.000000000001 -.0 00012.50\nv 1 2 3 nan inf 1\n"
     "v 1 2 3 0.5 0.25 0.125\nvt 0.5 0.5 0\nvn 1 2 3 4\nf 1 2 3\n"},
    {"colours on every vertex", "v 0 0 0 1 0 0\nv 1 0 0 0 1 0\nv 0 1 0 0 0 1.5\nf 1 2 3\n"},
    {"colours on some vertices", "v 0 0 0 1 0 0\nv 1 0 0\nv 0 1 0 0 0 1\nf 1 2 3\n"},
    {"colours that are no numbers", "v 0 0 0 1 . -.\nv 1 0 0 1e 1 1\nv 0 1 0 - + e\nf 1 2 3\n"},
    {"lines and points across material changes",
     "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nl 1 2 3\np 1 2\nusemtl a\nf 1 2 3\nusemtl b\n"
     "f 1 2 3\nl 1/1 2/1\nusemtl c\ng g1\np 3\nl  1 2\n"},
    {"lines and points alone in objects and groups",
     "v 0 0 0\nv 1 0 0\no x\nl 1 2\ng y\np 1\no z\np -1 -2\nl 1//1 2/1/\n"},
    {"faces of fewer than three corners", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2\nf \ng named\nf 1\n"},
    {"only faces too small", "v 0 0 0\ng small\nf 1\n"},
    {"a NUL inside a line", std::string("v 1 2 3\0 junk\nv 4 5 6\nv 7 8 9\0\nf 1 2 3\n", 40)},
    {"keywords it does not know", "vp 1 2\ncstype bezier\nt tag 1/0/0 5\nvx 1\nfoo\nf\t1 2 3\n"},
    {"a corner naming 0 in a line", "v 0 0 0\nv 1 0 0\nl 1 0\n"},
    {"a corner naming 0 in points, after a file read", "mtllib a\nv 0 0 0\np 1\np 0\nmtllib b\n"},
    {"points that are no number", "v 0 0 0\np x\n"},
    {"relative indices throughout", relativeStrip()},
    {"nothing", ""},
};

class ObjParseTest : public testing::TestWithParam<ObjText> {};

TEST_P(ObjParseTest, ReadsAsTinyObjLoaderInAnyParts) {
    const std::string& text = GetParam().text;
    std::string difference;
    // The return value and the difference are checked apart, so that a refused text is not
    // mistaken for one read differently.
    ASSERT_TRUE(oracle::compareWithTinyObj(text, 1, difference)) << "the scan refuses the text";
    EXPECT_EQ(difference, "") << "in one part";
    // Up to a few dozen parts, and one a character, whose nominal ends fall at every place
    // of every line (each then moved on to the line's end).
    std::vector<std::size_t> counts;
    // Staying below the text's size keeps that count from being listed twice: a text of 12
    // characters gets 2 to 11 here and 12 from the line after.
    for (std::size_t parts = 2; parts <= 32 && parts < text.size(); ++parts)
        counts.push_back(parts);
    // The empty text has size 0 and would ask for no parts at all; it is read in one part again
    // instead.
    counts.push_back(std::max<std::size_t>(text.size(), 1));
    for (const std::size_t parts : counts) {
        oracle::compareWithTinyObj(text, parts, difference);
        // The counts rise, so stopping at the first difference reports the fewest parts that show
        // it.
        ASSERT_EQ(difference, "") << "in " << parts << " parts";
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ObjParseTest, testing::ValuesIn(objTexts),
                         [](const testing::TestParamInfo<ObjText>& info) {
                             // googletest takes only letters, digits and underscores in these
                             // names: "CR line ends" becomes CR_line_ends.
                             std::string name;
                             // The cast matters where char is signed: isalnum is undefined for
                             // negative values other than EOF.
                             for (const char c : std::string(info.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
