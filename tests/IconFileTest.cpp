// Tests for the icon's making: the .ico's directory points at each PNG whole, a 256 side is
// stored as 0, what is no icon's picture is refused, and the square cut keeps the drawn part
// whole and centred.
#include "tools/IconFile.h"
#include "tools/IconPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The start of a PNG of the given size: signature, header chunk, then some bytes of data.
std::vector<unsigned char> pngOf(std::uint32_t width, std::uint32_t height, std::size_t extra) {
    // The first 8 bytes are the signature. After them come the header chunk's length, 13 with its
    // high byte first, and its type at bytes 12 to 15. The refusal test damages bytes by these
    // positions, so they must not shift.
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                      0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // PNG stores numbers with the high byte first, so 257 becomes 0, 0, 1, 1. Width fills bytes 16
    // to 19 and height 20 to 23, which makes 24 bytes before any extra.
    for (std::uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<unsigned char>(value >> shift));
    }
    for (std::size_t i = 0; i < extra; ++i) png.push_back(static_cast<unsigned char>(i * 7));
    return png;
}

// Low byte first, the order .ico uses, unlike the PNG header above. There is no bounds check, so
// the caller must know that at + 1 lies inside the vector.
unsigned read16(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}
std::uint32_t read32(const std::vector<unsigned char>& b, std::size_t at) {
    return read16(b, at) | (std::uint32_t{read16(b, at + 2)} << 16);
}

TEST(IconFileTest, DirectoryNamesEachPictureWholeInOrder) {
    const std::vector<std::vector<unsigned char>> pngs = {pngOf(256, 256, 40), pngOf(48, 48, 3),
                                                          pngOf(16, 16, 11)};
    std::vector<unsigned char> ico;
    std::string why;
    ASSERT_TRUE(icon::packIcon(pngs, ico, why)) << why;
    EXPECT_EQ(read16(ico, 0), 0u);
    EXPECT_EQ(read16(ico, 2), 1u);  // an icon
    ASSERT_EQ(read16(ico, 4), pngs.size());
    const unsigned char sides[] = {0, 48, 16};  // 256 is stored as 0
    // Pictures start after the 6-byte file header and one 16-byte entry each: 6 + 48 = 54 for
    // three. With pictures of 64, 27 and 35 bytes, end then moves to 118, 145 and 180.
    std::size_t end = 6 + 16 * pngs.size();
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        const std::size_t entry = 6 + 16 * i;
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(ico[entry], sides[i]);
        EXPECT_EQ(ico[entry + 1], sides[i]);
        // Bits per pixel, the field just before the picture's size and offset in the entry.
        EXPECT_EQ(read16(ico, entry + 6), 32u);
        // These checks are fatal because the iterators below are valid only when offset and size
        // stay inside ico.
        const std::uint32_t size = read32(ico, entry + 8);
        const std::uint32_t offset = read32(ico, entry + 12);
        ASSERT_EQ(size, pngs[i].size());
        ASSERT_EQ(offset, end);  // packed one after another, none overlapping
        ASSERT_LE(offset + size, ico.size());
        EXPECT_EQ(std::vector<unsigned char>(ico.begin() + offset, ico.begin() + offset + size),
                  pngs[i]);
        end += size;
    }
    // Nothing may follow the last picture.
    EXPECT_EQ(end, ico.size());
}

TEST(IconFileTest, RefusesWhatIsNoIconPicture) {
    // Each damaged copy breaks one thing only, so the reason given can be tied to it. Here it is a
    // letter of the signature.
    std::vector<unsigned char> notPng = pngOf(16, 16, 4);
    notPng[1] = 'X';
    std::vector<unsigned char> noHeader = pngOf(16, 16, 4);
    // Byte 12 is the first letter of the chunk type, and the signature before it stays whole.
    noHeader[12] = 'J';
    std::vector<unsigned char> shortPng = pngOf(16, 16, 0);
    // 20 bytes keep the signature, the chunk type and the width but lose the height.
    shortPng.resize(20);
    const struct {
        const char* what;
        std::vector<std::vector<unsigned char>> pngs;
        const char* reason;
    } cases[] = {
        {"none", {}, "no picture"},
        {"a damaged signature", {pngOf(16, 16, 4), notPng}, "picture 2: not a PNG"},
        {"a chunk before the header", {noHeader}, "not its header"},
        {"a side of 257", {pngOf(257, 16, 4)}, "257 x 16"},
        {"a side of 0", {pngOf(16, 0, 4)}, "16 x 0"},
        {"cut short", {shortPng}, "not a PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> ico;
        std::string why;
        EXPECT_FALSE(icon::packIcon(c.pngs, ico, why));
        // Only a part of the message is matched, so its other wording may change. Pictures are
        // counted from 1 in it: the damaged second one is "picture 2".
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

// A picture of the given size with one opaque box of cover at (left, top), w x h.
icon::RgbaPicture pictureWithBox(int width, int height, int left, int top, int w, int h) {
    icon::RgbaPicture picture{width, height,
                              std::vector<unsigned char>(std::size_t(width) * height * 4, 0)};
    // A box of no width or height leaves every pixel transparent, which the "nothing is drawn"
    // case relies on.
    for (int y = top; y < top + h; ++y) {
        for (int x = left; x < left + w; ++x) {
            unsigned char* pixel = &picture.rgba[(std::size_t(y) * width + x) * 4];
            // Red and green record the pixel's own column and row, so a cropped pixel tells where
            // it came from. One byte holds this only for pictures up to 256 a side.
            pixel[0] = static_cast<unsigned char>(x);
            pixel[1] = static_cast<unsigned char>(y);
            pixel[3] = 255;
        }
    }
    return picture;
}

TEST(IconPictureTest, SquareHoldsTheDrawnBoxWholeAndCentred) {
    // The box is centred with the margin halved and rounded down: 24 - 19 = 5 leaves 2 on the left
    // and 3 on the right. Near an edge the square stays inside the picture instead. For the far
    // corner it can start at 68 at most (100 - 32), so the box at 90 lands at 22.
    const struct {
        const char* what;
        int left, top, w, h, side;
        int expectLeft, expectTop;  // where the box lands in the square
    } cases[] = {
        {"in the middle", 40, 40, 20, 20, 24, 2, 2},
        {"an odd margin", 41, 40, 19, 20, 24, 2, 2},
        {"at the picture's corner", 0, 0, 10, 10, 32, 0, 0},
        {"at the far corner", 90, 90, 10, 10, 32, 22, 22},
        {"as large as the square", 10, 30, 16, 16, 16, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const icon::RgbaPicture from = pictureWithBox(100, 100, c.left, c.top, c.w, c.h);
        icon::RgbaPicture square;
        std::string why;
        ASSERT_TRUE(icon::cropAroundDrawn(from, c.side, square, why)) << why;
        ASSERT_EQ(square.width, c.side);
        ASSERT_EQ(square.height, c.side);
        int covered = 0;
        for (int y = 0; y < c.side; ++y) {
            for (int x = 0; x < c.side; ++x) {
                const unsigned char* pixel = &square.rgba[(std::size_t(y) * c.side + x) * 4];
                if (pixel[3] == 0) continue;
                ++covered;
                // Each pixel is the one from its place in the picture, not moved or flipped.
                EXPECT_EQ(pixel[0], c.left + (x - c.expectLeft));
                EXPECT_EQ(pixel[1], c.top + (y - c.expectTop));
            }
        }
        // The loop checks only the covered pixels it meets, so a box cut short shows up only in
        // this count.
        EXPECT_EQ(covered, c.w * c.h);
    }
}

TEST(IconPictureTest, RefusesASquareThatCannotHoldTheDrawing) {
    // Each case fails for one reason: 17 is too wide for 16 though 4 rows fit, 65 exceeds the 64
    // of the picture though the drawing is small, and 4 x 4 pixels need 64 bytes, not 60.
    const struct {
        const char* what;
        icon::RgbaPicture from;
        int side;
        const char* reason;
    } cases[] = {
        {"nothing drawn", pictureWithBox(64, 64, 0, 0, 0, 0), 16, "nothing is drawn"},
        {"drawn wider than the square", pictureWithBox(64, 64, 10, 10, 17, 4), 16, "17 x 4"},
        {"a square larger than the picture", pictureWithBox(64, 64, 10, 10, 4, 4), 65,
         "does not fit"},
        {"pixels short of the size", icon::RgbaPicture{4, 4, std::vector<unsigned char>(60)}, 2,
         "disagree"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        icon::RgbaPicture square;
        std::string why;
        EXPECT_FALSE(icon::cropAroundDrawn(c.from, c.side, square, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

}  // namespace
