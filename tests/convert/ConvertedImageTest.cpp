// Converted images as the program reads them: 32-bit, bottom row first, every pixel's colour kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/own/TgaFile.h"
#include "platform/LoadFailure.h"
#include "scene/SceneTexts.h"
#include "tests/convert/ConverterRun.h"
#include "tests/support/CommittedData.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

constexpr std::size_t headerSize = 18;

// The file torvex-convert writes from input, or empty when it fails.
std::string convertedBytes(const std::filesystem::path& input, const char* outputName = "out.tga") {
    ScratchDir folder("torvex-convert-image");
    const std::filesystem::path output = folder.path() / outputName;
    const ConverterRun run = runConverter({input.string(), output.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return readFileBytes(output);
}

std::vector<unsigned> bytesOf(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()),
            reinterpret_cast<const unsigned char*>(text.data() + text.size())};
}

TEST(ConvertedImage, APngBecomesBottomUpBgraThatTheProgramReads) {
    ScratchDir folder("torvex-convert-png");
    // The extension is told apart whatever its case.
    const std::filesystem::path output = folder.path() / "TINY.TGA";
    ASSERT_EQ(runConverter({fixture("tiny.png").string(), output.string()}).exitCode, 0);

    const std::string bytes = readFileBytes(output);
    ASSERT_EQ(bytes.size(), headerSize + 3 * 2 * 4);
    // Uncompressed true colour, no identification field or colour map, 3 x 2, 32 bits,
    // 8 alpha bits, origin bottom-left.
    EXPECT_EQ(bytesOf(bytes.substr(0, headerSize)),
              (std::vector<unsigned>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 32, 8}));

    TgaImage image;
    LoadFailure failure;
    ASSERT_TRUE(loadTgaFile(output.string().c_str(), image, &failure)) << failure.text();
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    // The PNG's rows, top first: red, green, blue at half alpha; white, black, (10, 20, 30, 40).
    const std::vector<unsigned> bottomRowFirstBgra = {
        255, 255, 255, 255, 0, 0,   0, 255, 30,  20, 10, 40,    // bottom row
        0,   0,   255, 255, 0, 255, 0, 255, 255, 0,  0,  128};  // top row
    EXPECT_EQ(std::vector<unsigned>(image.pixels.data(), image.pixels.data() + 24),
              bottomRowFirstBgra);
}

TEST(ConvertedImage, PixelsWithoutAlphaBecomeOpaque) {
    ScratchDir folder("torvex-convert-rgb");
    const std::filesystem::path input = folder.path() / "two.ppm";
    ASSERT_TRUE(writeFileBytes(input, std::string("P6\n2 1\n255\n\x01\x02\x03\xfa\xfb\xfc", 17)));
    const std::string bytes = convertedBytes(input);
    ASSERT_EQ(bytes.size(), headerSize + 2 * 4);
    EXPECT_EQ(bytesOf(bytes.substr(headerSize)),
              (std::vector<unsigned>{3, 2, 1, 255, 0xfc, 0xfb, 0xfa, 255}));
}

// The committed texture back again byte for byte, from itself and from the same picture
// stored top row first: a TGA's rows are put in the program's order whichever way they come.
TEST(ConvertedImage, AnyTgaOfTheCommittedTextureBecomesTheCommittedFile) {
    const std::string committed = committedBytes(sceneText::textureFile);
    ASSERT_GT(committed.size(), headerSize);
    EXPECT_EQ(convertedBytes(committedFile(sceneText::textureFile)), committed);

    TgaImage image;
    ASSERT_TRUE(parseTga(reinterpret_cast<const unsigned char*>(committed.data()), committed.size(),
                         image));
    const std::size_t rowSize = static_cast<std::size_t>(image.width) * 4;
    std::string topRowFirst = committed.substr(0, headerSize);
    topRowFirst[17] = static_cast<char>(committed[17] | 0x20);  // the origin bit: top-left
    for (std::size_t row = static_cast<std::size_t>(image.height); row-- > 0;) {
        topRowFirst += committed.substr(headerSize + row * rowSize, rowSize);
    }
    ScratchDir folder("torvex-convert-tga");
    const std::filesystem::path input = folder.path() / "top-first.tga";
    ASSERT_TRUE(writeFileBytes(input, topRowFirst));
    EXPECT_EQ(convertedBytes(input), committed);
}

}  // namespace
