// Tests for the cube's texture: the committed file is the generator's output, and the picture
// sits in the file the right way up and in the right channel order.
#include "tools/TextureGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "scene/SceneTexts.h"
#include "tests/support/CommittedData.h"
#include "tests/support/NamedCases.h"

namespace {

using testing_support::caseName;

struct Rgba {
    int red;
    int green;
    int blue;
    int alpha;
};

// Reads through the stored layout independently of the generator: picture row y (0 = top) is
// stored row 255 - y, and each pixel is blue, green, red, alpha.
Rgba pixelAt(const std::vector<unsigned char>& file, int x, int y) {
    const std::size_t storedRow = static_cast<std::size_t>(255 - y);
    const std::size_t offset = 18 + (storedRow * 256 + static_cast<std::size_t>(x)) * 4;
    return {file[offset + 2], file[offset + 1], file[offset], file[offset + 3]};
}

TEST(TextureData, CommittedFileIsTheGeneratorsOutput) {
    const std::string bytes = committedBytes(sceneText::textureFile);
    const std::vector<unsigned char> committed(bytes.begin(), bytes.end());
    const std::vector<unsigned char> generated = makeTextureFile();
    ASSERT_FALSE(committed.empty()) << "cannot read " << committedFile(sceneText::textureFile);

    const std::size_t common = std::min(committed.size(), generated.size());
    for (std::size_t i = 0; i < common; ++i) {
        ASSERT_EQ(committed[i], generated[i])
            << "first difference at offset " << i << "; regenerate with torvex_make_texture";
    }
    ASSERT_EQ(committed.size(), generated.size()) << "files agree up to offset " << common;
}

TEST(TextureData, HeaderDescribesUncompressedBottomUp32BitImage) {
    const std::vector<unsigned char> file = makeTextureFile();
    ASSERT_EQ(file.size(), 18u + 256u * 256u * 4u);

    // Offset and expected value; everything not listed in the first 18 bytes is zero.
    const std::vector<std::pair<int, int>> fields = {
        {2, 2},               // uncompressed true-colour
        {12, 0},    {13, 1},  // width 256
        {14, 0},    {15, 1},  // height 256
        {16, 32},             // bits per pixel
        {17, 0x08},           // eight alpha bits, origin bottom-left
    };
    std::vector<int> expected(18, 0);
    for (const auto& [offset, value] : fields) expected[offset] = value;
    for (int i = 0; i < 18; ++i) EXPECT_EQ(file[i], expected[i]) << "header byte " << i;
}

constexpr Rgba markerRed{texture::markerRed, texture::markerGreen, texture::markerBlue, 255};
constexpr Rgba cream{235, 225, 200, 255};
constexpr Rgba steelBlue{90, 130, 180, 255};
constexpr Rgba charcoal{40, 40, 40, 255};

struct PictureFact {
    std::string name;
    int x;
    int y;
    Rgba colour;
};

void PrintTo(const PictureFact& fact, std::ostream* out) {
    *out << fact.name << " at picture " << fact.x << "," << fact.y;
}

class TextureDataPicture : public testing::TestWithParam<PictureFact> {};

TEST_P(TextureDataPicture, PixelHasExpectedColour) {
    static const std::vector<unsigned char> file = makeTextureFile();
    const PictureFact& fact = GetParam();
    const Rgba p = pixelAt(file, fact.x, fact.y);
    EXPECT_EQ(p.red, fact.colour.red);
    EXPECT_EQ(p.green, fact.colour.green);
    EXPECT_EQ(p.blue, fact.colour.blue);
    EXPECT_EQ(p.alpha, 255);
}

// The corner tiles differ between top-left, top-right and bottom-left, so a flipped or mirrored
// layout fails here as well as at the marker; no colour has equal red and blue except charcoal,
// so a swap of those channels fails too.
const PictureFact pictureFacts[] = {
    {.name = "MarkerCentre", .x = 32, .y = 32, .colour = markerRed},
    {.name = "MarkerFirstPixel", .x = 12, .y = 12, .colour = markerRed},
    {.name = "MarkerLastPixel", .x = 51, .y = 51, .colour = markerRed},
    {.name = "LeftOfMarker", .x = 11, .y = 32, .colour = cream},
    {.name = "BelowMarker", .x = 32, .y = 52, .colour = cream},
    {.name = "TopRightTile", .x = 224, .y = 32, .colour = steelBlue},
    {.name = "BottomLeftTile", .x = 32, .y = 224, .colour = steelBlue},
    {.name = "BottomRightTile", .x = 224, .y = 224, .colour = cream},
    {.name = "SecondTileOfTopRow", .x = 96, .y = 32, .colour = steelBlue},
    {.name = "TopBorder", .x = 128, .y = 1, .colour = charcoal},
    {.name = "BottomBorder", .x = 128, .y = 254, .colour = charcoal},
    {.name = "LeftBorder", .x = 0, .y = 128, .colour = charcoal},
    {.name = "InsideTheTopBorder", .x = 128, .y = 2, .colour = cream},
    {.name = "LetterStemFoot", .x = 100, .y = 183, .colour = charcoal},
    {.name = "BelowLetterStem", .x = 100, .y = 184, .colour = steelBlue},
    {.name = "LetterTopBarEnd", .x = 175, .y = 80, .colour = charcoal},
    {.name = "LetterMiddleBarEnd", .x = 159, .y = 128, .colour = charcoal},
    {.name = "RightOfMiddleBar", .x = 165, .y = 128, .colour = cream},
};

INSTANTIATE_TEST_SUITE_P(Facts, TextureDataPicture, testing::ValuesIn(pictureFacts), caseName);

// Tests that find the marker in a lit, filtered rendering look for strongly red pixels, not for
// the exact colour, so nothing else in the picture may come near red.
TEST(TextureData, OnlyTheMarkerIsRed) {
    const std::vector<unsigned char> file = makeTextureFile();
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const Rgba p = pixelAt(file, x, y);
            const bool reddish = p.red - std::max(p.green, p.blue) > 100;
            const bool inMarker =
                x >= texture::markerLeft && x < texture::markerLeft + texture::markerSize &&
                y >= texture::markerTop && y < texture::markerTop + texture::markerSize;
            ASSERT_EQ(reddish, inMarker) << "at picture " << x << "," << y;
        }
    }
}

}  // namespace
