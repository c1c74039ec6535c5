// Writing a file block by block through the one write that takes every byte or says why.
#include "tools/convert/FileSink.h"

#include <cerrno>

#include "platform/WriteAll.h"

FileSink::FileSink(int descriptor) : descriptor(descriptor) {
    block.reserve(blockSize);
}

void FileSink::append(const char* bytes, std::size_t count) {
    if (failedWith != 0) return;
    if (block.size() + count > blockSize) {
        write(block.data(), block.size());
        block.clear();
    }
    // What fills a block by itself goes straight to the file rather than through a copy.
    if (count >= blockSize) {
        write(bytes, count);
    } else {
        block.insert(block.end(), bytes, bytes + count);
    }
}

bool FileSink::finish() {
    write(block.data(), block.size());
    block.clear();
    return failedWith == 0;
}

void FileSink::write(const char* bytes, std::size_t count) {
    if (failedWith != 0 || count == 0) return;
    if (!writeAll(descriptor, bytes, count)) failedWith = errno != 0 ? errno : EIO;
}
