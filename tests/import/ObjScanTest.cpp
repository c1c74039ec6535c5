// The OBJ text's check before its parser, the text cut into parts at every place: the same
// verdict, the same first refusal, faces and text whatever the cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "import/ObjScan.h"
#include "platform/LoadFailure.h"

namespace {

struct ScanText {
    const char* what;
    std::string text;
    const char* refusal;        // the reason of the whole text scanned at once; "" for none
    std::size_t mostParts = 0;  // 0: up to a few dozen parts and one a character
};

// A failing case is named by what it holds, not by its bytes.
void PrintTo(const ScanText& text, std::ostream* out) {
    *out << text.what;
}

std::string vertices(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "v " + std::to_string(i) + " 1 2\nvt 0.5 1\n";
    return text;
}

// Faces counting back further and further, so that a part starting among them defers more
// corners than it keeps and scans the rest once the counts before it are known; the last
// counts back one past the start.
std::string deepeningFaces(int count) {
    std::string text = vertices(count);
    for (int i = 3; i <= count + 1; ++i) {
        const std::string back = std::to_string(i);
        text += "f -1/-1 -2/-2 -" + back + "/-1\n";
    }
    return text;
}

std::string largeFaces() {
    std::string text = vertices(300);
    for (int face = 0; face < 4; ++face) {
        text += face == 2 ? "f 1 2 3\n" : "f";
        if (face == 2) continue;
        for (int i = 1; i <= 260 + face; ++i) text += " -" + std::to_string(i);
        text += "\n";
    }
    return text;
}

const ScanText scanTexts[] = {
    {"plain faces", "v 1 2 3\nv 4 5 6\nv 7 8 9\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n", ""},
    {"relative indices", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf -3//-1 -2//1 -1//-1\nf 1 2 3\n",
     ""},
    {"line ends of every kind", "v 1 2 3\r\nv 4 5 6\rv 7 8 9\n\r\n\rf -1 -2 -3\r\nf 1 2 3", ""},
    {"a NUL ends what is read of a line",
     std::string("v 1 2 3\0 junk\nv 4 5 6\nv 7 8 9\0x\nf 1 2 3\0 -9\n", 44), ""},
    {"faces too small to count", "v 0 0 0\nf 1\nf 1 1\nf\nv 1 1 1\nf -1 -2 -1\n", ""},
    {"material files with folders",
     "mtllib a\\b.mtl\nv 0 0 0\nmtllib c\\ d\\e.mtl\nf 1 1 1\nmtllib f\\\\g\n", ""},
    {"a number that is no number", "v 1 2 3\nv 4 5 6\nvt 0 x\nf 1 2 3\n",
     "line 3: \"x\" is not a number"},
    {"a number out of a float's range", "v 0 0 0\nvn 1 1e39 0\n",
     "line 2: \"1e39\" is out of a float's range"},
    {"an index that is no index", "v 0 0 0\nf 1 1 1\nf 1 1a 1\n", "line 3: \"1a\" is not an index"},
    {"an index out of range", "v 0 0 0\nf 1 1 99999999999\n",
     "line 2: \"99999999999\" is out of an index's range"},
    {"a corner of four fields", "v 0 0 0\nf 1 1 1/1/1/1\n",
     "line 2: \"1/1/1/1\" is not a face's corner"},
    {"an index naming 0", "v 0 0 0\nvt 0 0\nf 1/1 1/0 1/1\n",
     "line 3: a face names texture coordinate 0; they count from 1"},
    {"counting back past the start", "v 0 0 0\nv 0 0 0\nvt 0 0\nf -1 -2 -3\n",
     "line 4: a face names vertex -3; the file has 2 before it"},
    {"counting back past the start before a later refusal",
     "v 0 0 0\nv 1 1 1\nv 2 2 2\nf -1 -2 -3\nmtllib x\\y\nf -1 -2 -4\nv 1 1 1\nf 1 2 x\n",
     "line 6: a face names vertex -4; the file has 3 before it"},
    {"counting back past the start before a refusal in its line",
     "v 0 0 0\nvt 0 0\nv 1 1 1\nv 2 2 2\nvn 0 0 1\nf 1 2 3\nf 1/-2/1 2 x\n",
     "line 7: a face names texture coordinate -2; the file has 1 before it"},
    {"a refusal before counting back past the start in its line",
     "v 0 0 0\nvt 0 0\nv 1 1 1\nv 2 2 2\nf 1 2 3\nf 1/1/0 1/-2 3\n",
     "line 6: a face names normal 0; they count from 1"},
    {"two lists counting back past the start in one corner",
     "v 0 0 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 1/1/1 1/1/1\nf 1/1/1 1/-2/-2 1/1/1\n",
     "line 5: a face names texture coordinate -2; the file has 1 before it"},
    {"faces of more corners than a byte counts", largeFaces(), ""},
    {"faces counting back deeper and deeper", deepeningFaces(2400),
     "line 7199: a face names vertex -2401; the file has 2400 before it", 8},
};

struct Scanned {
    bool taken = false;
    std::string reason;
    ObjFaces faces;
    std::vector<unsigned char> text;
};

Scanned scan(const std::string& text, std::size_t parts) {
    Scanned scanned;
    scanned.text.assign(text.begin(), text.end());
    LoadFailure failure;
    scanned.taken = scanObj(scanned.text, scanned.faces, failure, parts);
    scanned.reason = failure.text();
    return scanned;
}

class ObjScanTest : public testing::TestWithParam<ScanText> {};

TEST_P(ObjScanTest, ScansTheSameInAnyParts) {
    const ScanText& given = GetParam();
    const Scanned whole = scan(given.text, 1);
    EXPECT_EQ(whole.reason, given.refusal);
    EXPECT_EQ(whole.taken, *given.refusal == '\0');
    // Nominal part ends at every place of every line (each then moved on to the line's end).
    std::vector<std::size_t> counts;
    const std::size_t most = given.mostParts ? given.mostParts : 32;
    for (std::size_t parts = 2; parts <= most && parts < given.text.size(); ++parts)
        counts.push_back(parts);
    if (!given.mostParts) counts.push_back(std::max<std::size_t>(given.text.size(), 1));
    for (const std::size_t parts : counts) {
        const Scanned cut = scan(given.text, parts);
        ASSERT_EQ(cut.taken, whole.taken) << "in " << parts << " parts";
        ASSERT_EQ(cut.reason, whole.reason) << "in " << parts << " parts";
        ASSERT_EQ(cut.faces.count, whole.faces.count) << "in " << parts << " parts";
        ASSERT_EQ(cut.faces.large, whole.faces.large) << "in " << parts << " parts";
        ASSERT_EQ(cut.text, whole.text) << "in " << parts << " parts";
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ObjScanTest, testing::ValuesIn(scanTexts),
                         [](const testing::TestParamInfo<ScanText>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// What the scan keeps of a text it takes: each face counted, a large one by its place, and
// the folders of material files made plain.
TEST(ObjScanResultTest, CountsFacesAndMendsMaterialFiles) {
    const Scanned faces = scan(largeFaces(), 3);
    ASSERT_TRUE(faces.taken) << faces.reason;
    EXPECT_EQ(faces.faces.count, 4u);
    const std::vector<std::pair<std::uint64_t, std::uint32_t>> large = {
        {0, 260}, {1, 261}, {3, 263}};
    EXPECT_EQ(faces.faces.large, large);

    const Scanned materials =
        scan("mtllib a\\b.mtl\nv 0 0 0\nmtllib c\\ d\\e.mtl\nf 1 1 1\nmtllib f\\\\g\n", 2);
    ASSERT_TRUE(materials.taken) << materials.reason;
    EXPECT_EQ(std::string(materials.text.begin(), materials.text.end()),
              "mtllib a/b.mtl\nv 0 0 0\nmtllib c\\ d/e.mtl\nf 1 1 1\nmtllib f//g\n");
}

// Skin weight lines ("vw") become comments before the parser sees them, wherever they stand,
// and nothing else changes: a 'w' elsewhere on a line, a "vw" after other words.
TEST(ObjScanResultTest, SkinWeightLinesAloneBecomeComments) {
    const struct {
        std::string text;
        std::string dropped;
    } cases[] = {
        {"vw 1 0.5\n", "#w 1 0.5\n"},
        {"v 0 0 0\n  \tvw 2 1\nf 1 1 1\n", "v 0 0 0\n  \t#w 2 1\nf 1 1 1\n"},
        {"v 0 0 0\r\nvw 1 1\r\n", "v 0 0 0\r\n#w 1 1\r\n"},
        {"v 0 0 0\rvw 1 1", "v 0 0 0\r#w 1 1"},
        {"vw", "#w"},
        {"usemtl wood\nvvw 1\nv vw\nxvw\n# vw\nw\n", "usemtl wood\nvvw 1\nv vw\nxvw\n# vw\nw\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> text(c.text.begin(), c.text.end());
        dropSkinWeights(text);
        EXPECT_EQ(std::string(text.begin(), text.end()), c.dropped) << c.text;
    }
}

}  // namespace
