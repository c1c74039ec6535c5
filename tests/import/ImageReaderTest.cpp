// The picture reader: every kind stb_image decodes arrives as RGBA with its top row first,
// and a picture too large is refused from its header.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "import/ImageReader.h"
#include "import/JpegImage.h"
#include "import/ModelFolder.h"
#include "platform/LoadFailure.h"
#include "tests/import/ModelFixtures.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace model_fixtures;

// 3 x 2: a red top row and a blue bottom one, with a white pixel at the top left.
std::vector<unsigned char> marked() {
    return {255, 255, 255, 255, 255, 0, 0,   255, 255, 0, 0,   255,
            0,   0,   255, 255, 0,   0, 255, 255, 0,   0, 255, 255};
}

TEST(ImageReader, EveryKindDecodesTopRowFirst) {
    ScratchDir dir("torvex-image");
    for (const char* format : {"png", "jpg", "bmp", "tga"}) {
        const auto path = dir.path() / (std::string("p.") + format);
        writeBytes(path, encodePicture(format, 3, 2, marked()));
        ModelImage image;
        LoadFailure failure;
        ASSERT_TRUE(readImageFile(path.string().c_str(), image, failure))
            << format << ": " << failure.text();
        ASSERT_EQ(image.width, 3) << format;
        ASSERT_EQ(image.height, 2) << format;
        ASSERT_EQ(image.pixels.size(), 24u) << format;
        // JPEG is lossy: near enough.
        EXPECT_NEAR(image.pixels[4 + 0], 255, 40) << format;  // red, top row
        EXPECT_NEAR(image.pixels[4 + 2], 0, 60) << format;
        EXPECT_NEAR(image.pixels[16 + 2], 255, 40) << format;  // blue, bottom row
        EXPECT_NEAR(image.pixels[16 + 0], 0, 60) << format;
    }
}

// Each widened to RGBA by the decoder, in the storage the picture keeps.
TEST(ImageReader, EveryChannelCountDecodesToRgba) {
    const struct {
        int channels;
        std::vector<unsigned char> stored, rgba;
    } cases[] = {
        {1, {10, 200}, {10, 10, 10, 255, 200, 200, 200, 255}},
        {2, {10, 50, 200, 60}, {10, 10, 10, 50, 200, 200, 200, 60}},
        {3, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255, 4, 5, 6, 255}},
    };
    for (const auto& c : cases) {
        for (const char* format : {"png", "tga"}) {
            const std::vector<unsigned char> bytes =
                encodePicture(format, 2, 1, c.stored, c.channels);
            ModelImage image;
            LoadFailure failure;
            ASSERT_TRUE(decodeImage(bytes.data(), bytes.size(), image, failure))
                << format << " of " << c.channels << ": " << failure.text();
            EXPECT_EQ(std::vector<unsigned char>(image.pixels.begin(), image.pixels.end()), c.rgba)
                << format << " of " << c.channels;
        }
    }
}

// What the decoder holds beside the pixels counts too: pixels that fit in what is left, but
// not with the decoder's own storage beside them, are refused before they are made. libspng
// holds a few rows and its inflate state beside the pixels, stb_image its inflated rows;
// stb_image's TGA of three channels is widened in a second block.
TEST(ImageReader, TheDecodersOwnStorageCountsTowardsTheAllowance) {
    constexpr int side = 512;
    constexpr std::uint64_t pixelBytes = std::uint64_t{side} * side * 4;
    const struct {
        const char* format;
        int channels;
        std::uint64_t tooLittle;
    } cases[] = {{"png", 4, pixelBytes + 1024}, {"tga", 3, pixelBytes + pixelBytes / 2}};
    for (const auto& c : cases) {
        const std::vector<unsigned char> bytes = encodePicture(
            c.format, side, side,
            std::vector<unsigned char>(std::size_t(side) * side * c.channels, 90), c.channels);
        ModelImage image;
        LoadFailure failure;
        EXPECT_FALSE(decodeImage(bytes.data(), bytes.size(), image, failure, c.tooLittle))
            << c.format;
        EXPECT_NE(std::strstr(failure.text(), "decoding a picture of 512 x 512 needs more than"),
                  nullptr)
            << c.format << ": " << failure.text();
        EXPECT_TRUE(image.pixels.empty()) << c.format;

        ASSERT_TRUE(decodeImage(bytes.data(), bytes.size(), image, failure, 3 * pixelBytes))
            << c.format << ": " << failure.text();
        ASSERT_EQ(image.pixels.size(), pixelBytes) << c.format;
        EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), 90),
                  std::ptrdiff_t(side) * side * c.channels)
            << c.format;
    }
}

// A decoded picture costs the model its pixels and the driver's copy with its mipmaps: one
// picture of the largest side fits what a model may hold, a second is refused before it is
// uploaded beside the first.
TEST(ImageReader, APictureCountsTheDriversCopyOfItToo) {
    constexpr std::uint64_t largest =
        std::uint64_t{importLimits::imageSide} * importLimits::imageSide * 4;
    ModelFolder folder;
    LoadFailure failure;
    ASSERT_TRUE(folder.takePicture(largest, "a picture", failure)) << failure.text();
    EXPECT_FALSE(folder.takePicture(largest, "a picture", failure));
    EXPECT_NE(std::strstr(failure.text(), "a picture needs 2505397589 bytes, more than the"),
              nullptr)
        << failure.text();
}

TEST(ImageReader, RefusesWhatIsNoPictureOrNoFile) {
    ScratchDir dir("torvex-image");
    writeText(dir.path() / "text.png", "not a picture at all");
    mkfifo((dir.path() / "fifo.png").c_str(), 0600);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"text.png", "not a picture this program decodes"},
                 {"fifo.png", "not a regular file"},
                 {"missing.png", "No such file or directory"}};
    for (const auto& c : cases) {
        ModelImage image;
        LoadFailure failure;
        EXPECT_FALSE(readImageFile((dir.path() / c.name).string().c_str(), image, failure));
        EXPECT_NE(std::strstr(failure.text(), c.reason), nullptr)
            << c.name << ": " << failure.text();
        EXPECT_TRUE(image.pixels.empty());
    }
}

// A decoder that fills a short file's missing pixels would take 64 MB for these 28 bytes.
TEST(ImageReader, AHeaderClaimingMoreThanTheFileCanHoldIsRefused) {
    std::vector<unsigned char> tga(18 + 10, 0);
    tga[2] = 2;  // uncompressed true colour
    tga[12] = 4000 & 0xff, tga[13] = 4000 >> 8;
    tga[14] = 4000 & 0xff, tga[15] = 4000 >> 8;
    tga[16] = 32;
    ModelImage image;
    LoadFailure failure;
    EXPECT_FALSE(decodeImage(tga.data(), tga.size(), image, failure));
    EXPECT_NE(std::strstr(failure.text(), "4000 x 4000 from only 28 bytes"), nullptr)
        << failure.text();
}

TEST(ImageReader, APictureOverTheAllowanceIsRefusedBeforeDecoding) {
    const std::vector<unsigned char> png = encodePicture("png", 3, 2, marked());
    ModelImage image;
    LoadFailure failure;
    EXPECT_FALSE(decodeImage(png.data(), png.size(), image, failure, 23));
    EXPECT_NE(std::strstr(failure.text(), "3 x 2 needs 24 bytes"), nullptr) << failure.text();
}

// Where a segment of the given marker begins in a JPEG stream, or the stream's size.
std::size_t segmentAt(const std::vector<unsigned char>& jpeg, unsigned char marker) {
    std::size_t at = 2;
    while (at + 4 < jpeg.size() && !(jpeg[at] == 0xff && jpeg[at + 1] == marker))
        at += 2 + (std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
    return at;
}

// Huffman tables stb_image would trust to its harm are found before it sees them: one of more
// codes than a table holds (it writes past its table), a scan through a table never defined
// (it decodes through storage it did not clear). A sound stream, or one cut short, is left to
// the decoder.
TEST(ImageReader, UnsoundJpegTablesAreFoundBeforeTheDecoder) {
    const std::vector<unsigned char> sound = encodePicture("jpg", 3, 2, marked());
    const std::size_t table = segmentAt(sound, 0xc4), scan = segmentAt(sound, 0xda);
    ASSERT_LT(table + 21, sound.size()) << "no Huffman table";
    ASSERT_LT(scan + 7, sound.size()) << "no scan";

    std::vector<unsigned char> bloated = sound;  // the first table's counts add up to 257
    for (int i = 0; i < 16; ++i) bloated[table + 5 + i] = i < 15 ? 16 : 17;
    std::vector<unsigned char> undefinedTable = sound;  // the first component through table 3
    undefinedTable[scan + 6] = 0x33;
    std::vector<unsigned char> noTables = sound;  // the tables' segment renamed to a comment
    noTables[table + 1] = 0xfe;
    // stb_image takes fill bytes before the start of image, where TurboJPEG does not.
    std::vector<unsigned char> filledBloated = {0xff, 0xff, 0xff};
    filledBloated.insert(filledBloated.end(), bloated.begin() + 1, bloated.end());

    const struct {
        const char* name;
        const std::vector<unsigned char>& bytes;
        std::size_t size;
        const char* fault;  // null: left to the decoder
    } cases[] = {
        {"sound", sound, sound.size(), nullptr},
        {"cut short", sound, sound.size() / 2, nullptr},
        {"257 codes", bloated, bloated.size(), "more than 256 codes"},
        {"a scan through table 3", undefinedTable, undefinedTable.size(), "does not define"},
        {"no tables at all", noTables, noTables.size(), "does not define"},
        {"257 codes after fill bytes", filledBloated, filledBloated.size(), "more than 256 codes"},
    };
    for (const auto& c : cases) {
        const char* fault = jpegTableFault(c.bytes.data(), c.size);
        if (c.fault == nullptr) {
            EXPECT_EQ(fault, nullptr) << c.name << ": " << fault;
        } else {
            ASSERT_NE(fault, nullptr) << c.name;
            EXPECT_NE(std::strstr(fault, c.fault), nullptr) << c.name << ": " << fault;
        }
    }
}

}  // namespace
