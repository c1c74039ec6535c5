// Buffered output to one file for the generators of large data: bytes gathered into
// blocks before each fwrite, remembering whether any write failed.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

class BlockWriter {
public:
    static constexpr std::size_t blockSize = 1 << 20;

    explicit BlockWriter(const char* path) : file(std::fopen(path, "wb")) {
        block.reserve(blockSize + 256);
    }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;
    ~BlockWriter() {
        if (file) std::fclose(file);
    }

    void append(const char* bytes, std::size_t count) {
        block.insert(block.end(), bytes, bytes + count);
        if (block.size() >= blockSize) flush();
    }
    void append(const std::string& text) { append(text.data(), text.size()); }

    // A full disk may only show when the buffered bytes are flushed at close.
    bool finish() {
        flush();
        if (!file) return false;
        const bool closed = std::fclose(file) == 0;
        file = nullptr;
        return ok && closed;
    }

private:
    void flush() {
        if (file && !block.empty() &&
            std::fwrite(block.data(), 1, block.size(), file) != block.size()) {
            ok = false;
        }
        block.clear();
    }

    std::FILE* file;
    std::vector<char> block;
    bool ok = true;
};
