// The screenshot's file: its name, never another file replaced, every failure one reason
// and nothing left behind, and a PNG that holds the frame.
#include "app/Screenshot.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "import/ImageReader.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Christmas morning, 09:05:07.
std::tm christmasMorning() {
    std::tm time = {};
    // tm_year counts from 1900 and tm_mon from 0, so 11 is December and the names in these tests
    // carry 20261225.
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 25;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 7;
    return time;
}

// A frame of noise, which no encoder packs small, and whose every pixel counts.
FramePixels noise(int width, int height) {
    FramePixels frame{.width = width, .height = height, .rgb = {}};
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // The cast comes first so that the product is computed in size_t, not int. A 37 x 21 frame
    // gets 2331 bytes, three for each pixel.
    frame.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (unsigned char& byte : frame.rgb) byte = static_cast<unsigned char>(random());
    return frame;
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    // Hidden files are listed too, so a leftover temporary file shows up in the checks. The folder
    // must exist, or the iterator throws.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted before they are compared. '-' sorts
    // before '.', which puts "...090507-2.png" ahead of "...090507.png".
    std::sort(names.begin(), names.end());
    return names;
}

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Screenshot, NamesTheSecondAndCountsTheShotsWithinIt) {
    // The first shot of a second carries no number; from the second on, the count follows the
    // time.
    EXPECT_EQ(screenshotName(christmasMorning(), 1), "torvex-20261225-090507.png");
    EXPECT_EQ(screenshotName(christmasMorning(), 2), "torvex-20261225-090507-2.png");
    EXPECT_EQ(screenshotName(christmasMorning(), 13), "torvex-20261225-090507-13.png");
}

TEST(Screenshot, TheFileDecodesToTheFrame) {
    ScratchDir folder("torvex-shot");
    // An odd width: rows are packed, not padded.
    const FramePixels frame = noise(37, 21);
    std::string saved;
    LoadFailure why;
    ASSERT_TRUE(saveScreenshotIn(folder.path().string(), christmasMorning(), frame, saved, why))
        << why.text();
    EXPECT_EQ(saved, (folder.path() / "torvex-20261225-090507.png").string());

    const std::string bytes = contentsOf(saved);
    ModelImage image;
    ASSERT_TRUE(
        decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), image, why))
        << why.text();
    ASSERT_EQ(image.width, frame.width);
    ASSERT_EQ(image.height, frame.height);
    std::size_t differing = 0;
    for (std::size_t pixel = 0; pixel < std::size_t(frame.width) * frame.height; ++pixel) {
        for (std::size_t c = 0; c < 3; ++c) {
            differing += image.pixels[4 * pixel + c] != frame.rgb[3 * pixel + c];
        }
        differing += image.pixels[4 * pixel + 3] != 255;
    }
    EXPECT_EQ(differing, 0u);
}

// A frame of four channels, its alpha noise as well: every pixel's colour and cover count.
FramePixels noiseWithAlpha(int width, int height) {
    FramePixels frame = noise(width, height * 4);
    frame.height = height;
    frame.rgb.resize(static_cast<std::size_t>(width) * height * 4);
    frame.alpha = true;
    return frame;
}

// Smooth ramps, which the encoder's row filters predict to nearly nothing.
FramePixels ramps(int width, int height) {
    FramePixels frame{.width = width, .height = height, .rgb = {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            frame.rgb.push_back(static_cast<unsigned char>(x + y));
            frame.rgb.push_back(static_cast<unsigned char>(3 * x - y));
            frame.rgb.push_back(static_cast<unsigned char>(x * y / 7));
        }
    }
    return frame;
}

// The picture of a run made for it (--output), as a file and on stdout's encoding alike:
// each PNG decodes to its frame, byte for byte, alpha included.
TEST(Screenshot, ThePictureDecodesToTheFrame) {
    ScratchDir folder("torvex-picture");
    struct Case {
        const char* name;
        FramePixels frame;
    };
    const Case cases[] = {
        {"one pixel", noise(1, 1)},
        {"an odd width of noise", noise(37, 21)},
        {"with alpha", noiseWithAlpha(19, 13)},
        {"smooth ramps", ramps(257, 130)},
        // More than one chunk of the encoder's stream.
        {"larger than a chunk", noise(300, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder.path() / "picture.png";
        LoadFailure why;
        ASSERT_TRUE(writePicture(path.string(), c.frame, why)) << why.text();
        const std::string bytes = contentsOf(path);
        ModelImage image;
        ASSERT_TRUE(decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                image, why))
            << why.text();
        ASSERT_EQ(image.width, c.frame.width);
        ASSERT_EQ(image.height, c.frame.height);
        const std::size_t channels = std::size_t(c.frame.channels());
        std::size_t differing = 0;
        for (std::size_t pixel = 0; pixel < std::size_t(c.frame.width) * c.frame.height; ++pixel) {
            for (std::size_t at = 0; at < 4; ++at) {
                const unsigned char wanted =
                    at < channels ? c.frame.rgb[channels * pixel + at] : 255;
                differing += image.pixels[4 * pixel + at] != wanted;
            }
        }
        EXPECT_EQ(differing, 0u);
        EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"picture.png"});
    }
}

// A name already taken, by an earlier shot or by anything else, is passed over; the hidden
// file a shot is written into first is gone once it has its name, and one an interrupted
// shot left behind stands in no one's way.
TEST(Screenshot, ShotsOfOneSecondTakeTheNextFreeNameAndReplaceNothing) {
    ScratchDir folder("torvex-shot");
    const fs::path taken = folder.path() / "torvex-20261225-090507-2.png";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // first shot is saved.
    std::ofstream(taken) << "the user's own";
    const fs::path interrupted = folder.path() / ".torvex-20261225-090507.png.part";
    std::ofstream(interrupted) << "half a picture";
    const FramePixels frame = noise(4, 3);
    std::vector<std::string> saved;
    // All three shots carry the same time. The first takes the plain name, the second finds 2
    // taken and gets 3, and the third gets 4.
    for (int shot = 0; shot < 3; ++shot) {
        std::string path;
        LoadFailure why;
        ASSERT_TRUE(saveScreenshotIn(folder.path().string(), christmasMorning(), frame, path, why))
            << why.text();
        saved.push_back(fs::path(path).filename().string());
    }
    EXPECT_EQ(saved, (std::vector<std::string>{"torvex-20261225-090507.png",
                                               "torvex-20261225-090507-3.png",
                                               "torvex-20261225-090507-4.png"}));
    EXPECT_EQ(contentsOf(taken), "the user's own");
    EXPECT_EQ(contentsOf(interrupted), "half a picture");
    // The whole folder is compared, so a temporary file left by one of the three shots would
    // appear as an extra name.
    EXPECT_EQ(
        filesIn(folder.path()),
        (std::vector<std::string>{".torvex-20261225-090507.png.part",
                                  "torvex-20261225-090507-2.png", "torvex-20261225-090507-3.png",
                                  "torvex-20261225-090507-4.png", "torvex-20261225-090507.png"}));
}

TEST(Screenshot, AFolderThatTakesNoFileGivesOneReasonAndLeavesNothing) {
    ScratchDir scratch("torvex-shot");
    const fs::path plainFile = scratch.path() / "a-file";
    std::ofstream(plainFile) << "x";
    struct Case {
        const char* name;
        fs::path folder;
        const char* reason;
    };
    const Case cases[] = {
        {"no such folder", scratch.path() / "missing",
         "could not be created (No such file or directory)"},
        {"a file where the folder should be", plainFile, "could not be created (Not a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string saved;
        LoadFailure why;
        EXPECT_FALSE(
            saveScreenshotIn(c.folder.string(), christmasMorning(), noise(4, 4), saved, why));
        EXPECT_STREQ(why.text(), c.reason);
        // The path is filled in on failure as well, with the name that was tried.
        EXPECT_EQ(saved, (c.folder / "torvex-20261225-090507.png").string());
        // The missing folder must not have been created along the way either.
        EXPECT_EQ(filesIn(scratch.path()), std::vector<std::string>{"a-file"});
    }
}

// The process may write no file past a few hundred bytes, as a full disk stops a write
// part way: the write falls short, and the half-written shot or picture goes.
TEST(Screenshot, AWriteThatFallsShortLeavesNoFile) {
    ScratchDir folder("torvex-shot");
    rlimit before = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 300;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    std::string saved;
    LoadFailure why;
    const bool ok =
        saveScreenshotIn(folder.path().string(), christmasMorning(), noise(64, 64), saved, why);

    LoadFailure pictureWhy;
    const bool pictureOk =
        writePicture((folder.path() / "picture.png").string(), noise(64, 64), pictureWhy);

    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);
    EXPECT_STREQ(why.text(), "could not be written (File too large)");
    EXPECT_FALSE(pictureOk);
    EXPECT_STREQ(pictureWhy.text(), "could not be written (File too large)");
    EXPECT_TRUE(filesIn(folder.path()).empty());
}

TEST(Screenshot, AFrameWithoutPixelsIsRefused) {
    ScratchDir folder("torvex-shot");
    FramePixels torn = noise(8, 8);
    // One byte short: 191 where 8 x 8 pixels need 192, so the size no longer matches the
    // dimensions.
    torn.rgb.pop_back();
    for (const FramePixels& frame : {FramePixels{}, torn}) {
        std::string saved;
        LoadFailure why;
        EXPECT_FALSE(
            saveScreenshotIn(folder.path().string(), christmasMorning(), frame, saved, why));
        EXPECT_STREQ(why.text(), "the frame holds no picture");
    }
    EXPECT_TRUE(filesIn(folder.path()).empty());
}

}  // namespace
