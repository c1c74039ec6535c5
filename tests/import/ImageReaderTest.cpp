// The picture reader: every kind stb_image decodes arrives as RGBA with its top row first,
// and a picture too large is refused from its header.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "import/ImageReader.h"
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

}  // namespace
