// Tests for the TGA reader: accepted and rejected headers, sizes, the ID field and row order.
#include "scene/TgaFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/ReaderSupport.h"

namespace {

using Bytes = std::vector<unsigned char>;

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
    return static_cast<unsigned char>(i * 7 + 1) == 0xEE ? 0x11
                                                         : static_cast<unsigned char>(i * 7 + 1);
}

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
    return std::size_t{h.width} * h.height * 4;
}

struct TgaCase {
    std::string name;
    Header header;
    std::size_t idBytes;
    std::size_t pixelBytes;
    bool loads;
    // Cut the file to this many bytes, to make headers short.
    std::size_t truncateTo = SIZE_MAX;
};

void PrintTo(const TgaCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

std::string tgaCaseName(const testing::TestParamInfo<TgaCase>& info) {
    return info.param.name;
}

Header sized(std::uint16_t width, std::uint16_t height) {
    Header h;
    h.width = width;
    h.height = height;
    return h;
}

Header withId(unsigned char idLength) {
    Header h;
    h.idLength = idLength;
    return h;
}

Header withType(unsigned char colourMapType, unsigned char imageType, unsigned char depth = 32) {
    Header h;
    h.colourMapType = colourMapType;
    h.imageType = imageType;
    h.depth = depth;
    return h;
}

class TgaHeader : public testing::TestWithParam<TgaCase> {};

TEST_P(TgaHeader, LoadsOrFailsBeforeObtainingStorage) {
    const TgaCase& testCase = GetParam();
    Bytes file = makeTga(testCase.header, testCase.idBytes, testCase.pixelBytes);
    if (testCase.truncateTo < file.size()) file.resize(testCase.truncateTo);

    TgaImage image;
    image.width = 7;  // left over from an earlier image
    allocationWatch::reset();
    const bool loaded = parseTga(file.data(), file.size(), image);
    ASSERT_EQ(loaded, testCase.loads);
    if (!loaded) {
        EXPECT_EQ(allocationWatch::requests(), 0u);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
        EXPECT_EQ(image.pixels, nullptr);
        return;
    }

    EXPECT_EQ(image.width, testCase.header.width);
    EXPECT_EQ(image.height, testCase.header.height);
    const std::size_t size = pixelSize(testCase.header);
    if (size == 0) return;
    EXPECT_EQ(allocationWatch::largestRequest(), size);
    ASSERT_NE(image.pixels, nullptr);
    // Bottom-left origin: the pixels are the file's, from just after the ID field.
    const std::size_t offset = 18 + testCase.header.idLength;
    const Bytes expected(file.begin() + offset, file.begin() + offset + size);
    EXPECT_EQ(Bytes(image.pixels.get(), image.pixels.get() + size), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, TgaHeader,
    testing::Values(TgaCase{"Bgra2x2", Header{}, 0, 16, true},
                    TgaCase{"Bgra256x256", sized(256, 256), 0, 262144, true},
                    TgaCase{"IdFieldSkipped", withId(5), 5, 16, true},
                    TgaCase{"LongestIdFieldSkipped", withId(255), 255, 16, true},
                    TgaCase{"TrailingFooterIgnored", Header{}, 0, 16 + 26, true},
                    TgaCase{"ZeroWidth", sized(0, 4), 0, 0, true},
                    TgaCase{"ZeroHeight", sized(4, 0), 0, 0, true},
                    TgaCase{"ZeroBoth", sized(0, 0), 0, 0, true}),
    tgaCaseName);

INSTANTIATE_TEST_SUITE_P(
    Rejected, TgaHeader,
    testing::Values(TgaCase{"Depth24", withType(0, 2, 24), 0, 16, false},
                    TgaCase{"Depth16", withType(0, 2, 16), 0, 16, false},
                    TgaCase{"ColourMapped", withType(1, 1, 32), 0, 16, false},
                    TgaCase{"ColourMapOnTrueColour", withType(1, 2, 32), 0, 16, false},
                    TgaCase{"RunLengthEncoded", withType(0, 10, 32), 0, 16, false},
                    TgaCase{"Greyscale", withType(0, 3, 32), 0, 16, false},
                    TgaCase{"Empty", Header{}, 0, 16, false, 0},
                    TgaCase{"HeaderOneByteShort", Header{}, 0, 16, false, 17},
                    TgaCase{"PixelsOneByteShort", Header{}, 0, 15, false},
                    TgaCase{"PixelsShortByTheIdField", withId(8), 0, 16, false},
                    TgaCase{"IdFieldCutShort", withId(200), 10, 0, false},
                    TgaCase{"Size65535x65535", sized(65535, 65535), 0, 64, false},
                    TgaCase{"SizeTwoToThe32Bytes", sized(32768, 32768), 0, 64, false}),
    tgaCaseName);

struct OriginCase {
    std::string name;
    unsigned char descriptor;
    bool rowsReversed;
};

void PrintTo(const OriginCase& testCase, std::ostream* os) {
    *os << testCase.name;
}

class TgaOrigin : public testing::TestWithParam<OriginCase> {};

TEST_P(TgaOrigin, PixelsAreBottomRowFirst) {
    Header h = sized(2, 3);
    h.descriptor = GetParam().descriptor;
    const Bytes file = makeTga(h, 0, pixelSize(h));

    TgaImage image;
    ASSERT_TRUE(parseTga(file.data(), file.size(), image));
    const std::size_t rowSize = 2 * 4;
    for (std::size_t row = 0; row < 3; ++row) {
        const std::size_t fileRow = GetParam().rowsReversed ? 2 - row : row;
        const Bytes expected(file.begin() + 18 + fileRow * rowSize,
                             file.begin() + 18 + (fileRow + 1) * rowSize);
        const unsigned char* actual = image.pixels.get() + row * rowSize;
        EXPECT_EQ(Bytes(actual, actual + rowSize), expected) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Descriptors, TgaOrigin,
                         testing::Values(OriginCase{"BottomLeft", 0x00, false},
                                         OriginCase{"BottomLeftWithAlphaBits", 0x08, false},
                                         OriginCase{"TopLeft", 0x20, true},
                                         OriginCase{"TopLeftWithAlphaBits", 0x28, true}),
                         [](const testing::TestParamInfo<OriginCase>& info) {
                             return info.param.name;
                         });

class TgaFileOnDisk : public ScratchDirTest {};

TEST_F(TgaFileOnDisk, LoadsTheFilesBytes) {
    const Bytes file = makeTga(Header{}, 0, 16);
    const std::string path = writeFile(
        "image.tga", std::string(reinterpret_cast<const char*>(file.data()), file.size()));
    TgaImage image;
    ASSERT_TRUE(loadTgaFile(path.c_str(), image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(Bytes(image.pixels.get(), image.pixels.get() + 16),
              Bytes(file.begin() + 18, file.end()));
}

TEST_F(TgaFileOnDisk, UnreadablePathsFail) {
    const std::string paths[] = {pathOf("missing.tga"), directory.string(), ""};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        TgaImage image;
        EXPECT_FALSE(loadTgaFile(path.c_str(), image));
        EXPECT_EQ(image.pixels, nullptr);
    }
}

}  // namespace
