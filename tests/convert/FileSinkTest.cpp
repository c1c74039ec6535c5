// The file sink: whatever the sizes of its pieces, the file holds exactly what was appended,
// in order, across the blocks it gathers them in.
#include "tools/convert/FileSink.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

TEST(FileSink, PiecesOfEverySizeArriveWholeAndInOrder) {
    ScratchDir folder("torvex-file-sink");
    const std::filesystem::path path = folder.path() / "out";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // Pieces that end a block exactly, cross its end, fill more than one by themselves,
    // and are empty; each byte tells where it belongs.
    constexpr std::size_t block = FileSink::blockSize;
    const std::size_t sizes[] = {1, block - 2, 1, 0, 3, block, 7, 2 * block + 5, block - 1, 9};
    std::string wanted;
    {
        FileSink sink(fd);
        for (const std::size_t size : sizes) {
            std::string piece(size, '\0');
            for (std::size_t i = 0; i < size; ++i) {
                piece[i] = static_cast<char>('a' + (wanted.size() + i) * 7 % 26);
            }
            sink.append(piece.data(), piece.size());
            wanted += piece;
        }
        EXPECT_TRUE(sink.finish());
        EXPECT_EQ(sink.error(), 0);
    }
    ASSERT_EQ(::close(fd), 0);
    const std::string written = readFileBytes(path);
    ASSERT_EQ(written.size(), wanted.size());
    EXPECT_TRUE(written == wanted);
}

TEST(FileSink, AFailedWriteIsKeptAndWhatFollowsIsDropped) {
    // A descriptor open for reading takes no write: the error is kept from the first
    // block written, and finish says so.
    const int fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    FileSink sink(fd);
    const std::string piece(FileSink::blockSize + 1, 'x');
    sink.append(piece.data(), piece.size());
    EXPECT_EQ(sink.error(), EBADF);
    sink.append("more", 4);
    EXPECT_FALSE(sink.finish());
    EXPECT_EQ(sink.error(), EBADF);
    ::close(fd);
}

}  // namespace
