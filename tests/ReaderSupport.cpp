// The scratch directory fixture and the nothrow array allocation watch.
#include "tests/ReaderSupport.h"

#include <stdlib.h>

#include <atomic>
#include <fstream>
#include <new>
#include <vector>

namespace {

std::atomic<std::size_t> requestCount{0};
std::atomic<std::size_t> largestSize{0};

}  // namespace

// Behaves exactly as the library's own (forwarding to the throwing form, so every delete[]
// still pairs with it, under the sanitizers too) and only records the request.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    requestCount.fetch_add(1, std::memory_order_relaxed);
    std::size_t largest = largestSize.load(std::memory_order_relaxed);
    while (size > largest && !largestSize.compare_exchange_weak(largest, size)) {
    }
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

namespace allocationWatch {

void reset() {
    requestCount = 0;
    largestSize = 0;
}

std::size_t requests() {
    return requestCount;
}

std::size_t largestRequest() {
    return largestSize;
}

}  // namespace allocationWatch

void ScratchDirTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "torvex-readers-XXXXXX");
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    directory = name.data();
}

void ScratchDirTest::TearDown() {
    if (!directory.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
}

std::string ScratchDirTest::pathOf(const std::string& name) const {
    return (directory / name).string();
}

std::string ScratchDirTest::writeFile(const std::string& name, std::string_view bytes) const {
    const std::string path = pathOf(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    EXPECT_TRUE(out) << "could not write " << path;
    return path;
}
