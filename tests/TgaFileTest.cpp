// Tests for the TGA reader: accepted and rejected headers, sizes, the ID field and row order.
#include "import/own/TgaFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/AllocationWatch.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDirTest.h"

namespace {

using testing_support::caseName;
using testing_support::PrintTo;

using Bytes = std::vector<unsigned char>;

// The defaults describe a loadable image, 2 x 2 with 32 bits per pixel, so a case names just the
// fields it changes.
struct Header {
    unsigned char idLength = 0;
    unsigned char colourMapType = 0;
    unsigned char imageType = 2;
    std::uint16_t width = 2;
    std::uint16_t height = 2;
    unsigned char depth = 32;
    unsigned char descriptor = 0;
};

// Pixel bytes that differ from each other and from the ID field's 0xEE filler.
unsigned char pixelByte(std::size_t i) {
    // The cast wraps at 256: i = 107 gives 750, which becomes 0xEE and is replaced by 0x11. The
    // first 107 bytes all differ, enough to tell every row of the small images apart.
    return static_cast<unsigned char>(i * 7 + 1) == 0xEE ? 0x11
                                                         : static_cast<unsigned char>(i * 7 + 1);
}

// Writes idBytes and pixelBytes as given, without checking them against the header, so a case can
// build a file that contradicts its own header. Sizes are stored low byte first: width 256 becomes
// 0, 1 at offsets 12 and 13. Header bytes not set here stay zero.
Bytes makeTga(const Header& h, std::size_t idBytes, std::size_t pixelBytes) {
    Bytes file(18, 0);
    file[0] = h.idLength;
    file[1] = h.colourMapType;
    file[2] = h.imageType;
    file[12] = static_cast<unsigned char>(h.width & 0xFF);
    file[13] = static_cast<unsigned char>(h.width >> 8);
    file[14] = static_cast<unsigned char>(h.height & 0xFF);
    file[15] = static_cast<unsigned char>(h.height >> 8);
    file[16] = h.depth;
    file[17] = h.descriptor;
    file.insert(file.end(), idBytes, 0xEE);
    for (std::size_t i = 0; i < pixelBytes; ++i) file.push_back(pixelByte(i));
    return file;
}

std::size_t pixelSize(const Header& h) {
    // Widening the first factor makes the whole product std::size_t; two 16-bit values would
    // otherwise multiply as int, which 65535 x 65535 overflows.
    return std::size_t{h.width} * h.height * 4;
}

// pixelBytes is the amount really written after the ID field, not the amount the header calls for;
// the accepted and rejected tables differ in how the two compare.
struct TgaCase {
    std::string name;
    Header header = {};
    std::size_t idBytes = 0;  // ID field bytes written after the header, whatever idLength says
    std::size_t pixelBytes;
    bool loads;
    // Cut the file to this many bytes, to make headers short.
    std::size_t truncateTo = SIZE_MAX;
};

class TgaHeader : public testing::TestWithParam<TgaCase> {};

TEST_P(TgaHeader, LoadsOrFailsBeforeObtainingStorage) {
    const TgaCase& testCase = GetParam();
    Bytes file = makeTga(testCase.header, testCase.idBytes, testCase.pixelBytes);
    // The default SIZE_MAX is never below the file's size, so cases that don't set truncateTo keep
    // the whole file.
    if (testCase.truncateTo < file.size()) file.resize(testCase.truncateTo);

    TgaImage image;
    image.width = 7;  // left over from an earlier image
    // Comes after the file is built, so that the requests checked below are those made from
    // parseTga onwards.
    allocationWatch::reset();
    const bool loaded = parseTga(file.data(), file.size(), image);
    ASSERT_EQ(loaded, testCase.loads);
    // A rejected file must also clear the image: the width of 7 set above has to come back as 0.
    if (!loaded) {
        EXPECT_EQ(allocationWatch::requests(), 0u);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_TRUE(image.pixels.empty());
        return;
    }

    EXPECT_EQ(image.width, testCase.header.width);
    EXPECT_EQ(image.height, testCase.header.height);
    const std::size_t size = pixelSize(testCase.header);
    // An image with a zero side loads but has no pixels, so there is nothing left to compare.
    if (size == 0) return;
    // The largest request is exactly width * height * 4, 16 bytes for 2 x 2, so neither the ID
    // field nor a trailing footer may be counted in. It is read before the vectors below are
    // built, as they are of the same size.
    EXPECT_EQ(allocationWatch::largestRequest(), size);
    ASSERT_FALSE(image.pixels.empty());
    // Bottom-left origin: the pixels are the file's, from just after the ID field.
    const std::size_t offset = 18 + testCase.header.idLength;
    const Bytes expected(file.begin() + offset, file.begin() + offset + size);
    EXPECT_EQ(Bytes(image.pixels.data(), image.pixels.data() + size), expected);
}

const TgaCase accepted[] = {
    {.name = "Bgra2x2", .pixelBytes = 16, .loads = true},
    {.name = "Bgra256x256",
     .header = {.width = 256, .height = 256},
     .pixelBytes = 262144,
     .loads = true},
    {.name = "IdFieldSkipped",
     .header = {.idLength = 5},
     .idBytes = 5,
     .pixelBytes = 16,
     .loads = true},
    {.name = "LongestIdFieldSkipped",
     .header = {.idLength = 255},
     .idBytes = 255,
     .pixelBytes = 16,
     .loads = true},
    {.name = "TrailingFooterIgnored", .pixelBytes = 16 + 26, .loads = true},
    {.name = "ZeroWidth", .header = {.width = 0, .height = 4}, .pixelBytes = 0, .loads = true},
    {.name = "ZeroHeight", .header = {.width = 4, .height = 0}, .pixelBytes = 0, .loads = true},
    {.name = "ZeroBoth", .header = {.width = 0, .height = 0}, .pixelBytes = 0, .loads = true},
};

// The size cases catch sums that leave something out or wrap. PixelsShortByTheIdField has 34
// bytes, enough for header and pixels but not for the 8-byte ID field as well, which makes 42.
// IdFieldCutShort ends at 28 bytes, before its pixels would start at 218. SizeTwoToThe32Bytes
// needs 32768 * 32768 * 4 bytes, which is 0 in 32-bit arithmetic and would then seem to fit.
const TgaCase rejected[] = {
    {.name = "Depth24", .header = {.depth = 24}, .pixelBytes = 16, .loads = false},
    {.name = "Depth16", .header = {.depth = 16}, .pixelBytes = 16, .loads = false},
    {.name = "ColourMapped",
     .header = {.colourMapType = 1, .imageType = 1},
     .pixelBytes = 16,
     .loads = false},
    {.name = "ColourMapOnTrueColour",
     .header = {.colourMapType = 1},
     .pixelBytes = 16,
     .loads = false},
    {.name = "RunLengthEncoded", .header = {.imageType = 10}, .pixelBytes = 16, .loads = false},
    {.name = "Greyscale", .header = {.imageType = 3}, .pixelBytes = 16, .loads = false},
    {.name = "Empty", .pixelBytes = 16, .loads = false, .truncateTo = 0},
    {.name = "HeaderOneByteShort", .pixelBytes = 16, .loads = false, .truncateTo = 17},
    {.name = "PixelsOneByteShort", .pixelBytes = 15, .loads = false},
    {.name = "PixelsShortByTheIdField",
     .header = {.idLength = 8},
     .pixelBytes = 16,
     .loads = false},
    {.name = "IdFieldCutShort",
     .header = {.idLength = 200},
     .idBytes = 10,
     .pixelBytes = 0,
     .loads = false},
    {.name = "Size65535x65535",
     .header = {.width = 65535, .height = 65535},
     .pixelBytes = 64,
     .loads = false},
    {.name = "SizeTwoToThe32Bytes",
     .header = {.width = 32768, .height = 32768},
     .pixelBytes = 64,
     .loads = false},
};

// Both tables run through the same test body, where loads picks the branch.
INSTANTIATE_TEST_SUITE_P(Accepted, TgaHeader, testing::ValuesIn(accepted), caseName);
INSTANTIATE_TEST_SUITE_P(Rejected, TgaHeader, testing::ValuesIn(rejected), caseName);

struct OriginCase {
    std::string name;
    unsigned char descriptor;
    bool rowsReversed;
};

class TgaOrigin : public testing::TestWithParam<OriginCase> {};

TEST_P(TgaOrigin, PixelsAreBottomRowFirst) {
    // Three rows of two pixels: the sides differ, so swapping width and height would show, and the
    // odd height leaves a middle row that must stay in place.
    const Header h = {.width = 2, .height = 3, .descriptor = GetParam().descriptor};
    const Bytes file = makeTga(h, 0, pixelSize(h));

    TgaImage image;
    ASSERT_TRUE(parseTga(file.data(), file.size(), image));
    const std::size_t rowSize = 2 * 4;
    for (std::size_t row = 0; row < 3; ++row) {
        // With rows reversed, image row 0 is file row 2, row 1 stays and row 2 is file row 0. Only
        // whole rows move; the bytes within a row keep their order.
        const std::size_t fileRow = GetParam().rowsReversed ? 2 - row : row;
        const Bytes expected(file.begin() + 18 + fileRow * rowSize,
                             file.begin() + 18 + (fileRow + 1) * rowSize);
        const unsigned char* actual = image.pixels.data() + row * rowSize;
        EXPECT_EQ(Bytes(actual, actual + rowSize), expected) << "row " << row;
    }
}

// Bit 0x20 of the descriptor alone decides the row order. Each origin is repeated with 0x08 set,
// which must make no difference.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, TgaOrigin,
    testing::Values(
        OriginCase{.name = "BottomLeft", .descriptor = 0x00, .rowsReversed = false},
        OriginCase{.name = "BottomLeftWithAlphaBits", .descriptor = 0x08, .rowsReversed = false},
        OriginCase{.name = "TopLeft", .descriptor = 0x20, .rowsReversed = true},
        OriginCase{.name = "TopLeftWithAlphaBits", .descriptor = 0x28, .rowsReversed = true}),
    caseName);

class TgaFileOnDisk : public ScratchDirTest {};

TEST_F(TgaFileOnDisk, LoadsTheFilesBytes) {
    const Bytes file = makeTga(Header{}, 0, 16);
    // The length is passed explicitly because the file's first byte is zero, and a string made
    // from the pointer alone would be empty.
    const std::string path = writeFile(
        "image.tga", std::string(reinterpret_cast<const char*>(file.data()), file.size()));
    TgaImage image;
    ASSERT_TRUE(loadTgaFile(path.c_str(), image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(Bytes(image.pixels.data(), image.pixels.data() + 16),
              Bytes(file.begin() + 18, file.end()));
}

TEST_F(TgaFileOnDisk, UnreadablePathsFail) {
    const std::string paths[] = {pathOf("missing.tga"), directory().string(), ""};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // A new image for each path, so that one path's result cannot hide another's.
        TgaImage image;
        EXPECT_FALSE(loadTgaFile(path.c_str(), image));
        EXPECT_TRUE(image.pixels.empty());
    }
}

}  // namespace
