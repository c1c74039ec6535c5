// The .ico's header, its directory of entries and the PNGs after them, little-endian.
#include "tools/IconFile.h"

#include <cstdint>
#include <cstring>

namespace icon {
namespace {

// Packs finished PNG pictures into one icon without decoding or re-encoding them. packIcon writes
// the header, then one directory entry per picture, then the PNG bytes in the same order, working
// out each picture's offset before its bytes are there. pngSize checks each picture and reads its
// sides from the PNG's header, whose numbers are big-endian, while put16 and put32 write the
// icon's little-endian ones.
constexpr unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The signature, the first chunk's length and type, then the width and height.
constexpr std::size_t ihdrTypeAt = 12;
constexpr std::size_t widthAt = 16;
constexpr std::size_t heightAt = 20;
// The fewest bytes a picture must have before its sides can be read.
constexpr std::size_t ihdrEnd = 24;
constexpr std::size_t headerSize = 6;
constexpr std::size_t entrySize = 16;

// The caller must make sure at + 3 is inside bytes. Bytes 00 00 01 00 give 256.
std::uint32_t bigEndian32(const std::vector<unsigned char>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

void put16(std::vector<unsigned char>& out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value & 0xff));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xff));
}

// Low half first keeps the whole number little-endian: 0x00010203 is written as 03 02 01 00.
void put32(std::vector<unsigned char>& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

}  // namespace

// Sets width and height only on success, and why only on failure. The length test comes first so
// that the later reads stay inside the data.
bool pngSize(const std::vector<unsigned char>& png, int& width, int& height, std::string& why) {
    if (png.size() < ihdrEnd || std::memcmp(png.data(), pngSignature, sizeof pngSignature) != 0) {
        why = "not a PNG";
        return false;
    }
    if (std::memcmp(png.data() + ihdrTypeAt, "IHDR", 4) != 0) {
        why = "a PNG whose first chunk is not its header";
        return false;
    }
    const std::uint32_t w = bigEndian32(png, widthAt);
    const std::uint32_t h = bigEndian32(png, heightAt);
    if (w == 0 || h == 0 || w > largestSide || h > largestSide) {
        why = "a PNG of " + std::to_string(w) + " x " + std::to_string(h) +
              " pixels: an icon's side is 1 to 256";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool packIcon(const std::vector<std::vector<unsigned char>>& pngs, std::vector<unsigned char>& ico,
              std::string& why) {
    if (pngs.empty()) {
        why = "no picture to put in the icon";
        return false;
    }
    ico.clear();
    put16(ico, 0);  // reserved
    put16(ico, 1);  // an icon, not a cursor
    put16(ico, static_cast<unsigned>(pngs.size()));
    // The first picture follows the whole directory: with two pictures it starts at 6 + 2 * 16 =
    // 38, and if it has 1000 bytes the second starts at 1038. The sum is 64-bit so that it can
    // pass the 32-bit limit and be caught below.
    std::uint64_t offset = headerSize + entrySize * pngs.size();
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        int width = 0;
        int height = 0;
        if (!pngSize(pngs[i], width, height, why)) {
            // On this return ico already holds the header and any earlier entries, so its content
            // counts only when the result is true.
            why = "picture " + std::to_string(i + 1) + ": " + why;
            return false;
        }
        if (offset + pngs[i].size() > UINT32_MAX) {
            why = "the pictures together are too large for an icon";
            return false;
        }
        // A side of 256 does not fit in one byte, and the format writes it as 0.
        ico.push_back(static_cast<unsigned char>(width == largestSide ? 0 : width));
        ico.push_back(static_cast<unsigned char>(height == largestSide ? 0 : height));
        ico.push_back(0);  // no palette
        ico.push_back(0);  // reserved
        put16(ico, 1);     // colour planes
        put16(ico, 32);    // bits a pixel: RGBA
        put32(ico, static_cast<std::uint32_t>(pngs[i].size()));
        put32(ico, static_cast<std::uint32_t>(offset));
        offset += pngs[i].size();
    }
    // Must follow the directory's order, since the offsets were added up in it.
    for (const std::vector<unsigned char>& png : pngs)
        ico.insert(ico.end(), png.begin(), png.end());
    return true;
}

}  // namespace icon
