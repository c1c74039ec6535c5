// Support for the file-reader tests: a scratch directory per test and a watch on array storage.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// A fresh directory for each test, removed with everything in it afterwards.
class ScratchDirTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes exactly these bytes (binary) to name inside the directory; returns the path.
    std::string writeFile(const std::string& name, std::string_view bytes) const;
    std::string pathOf(const std::string& name) const;

    std::filesystem::path directory;
};

// The readers obtain their storage only through new (std::nothrow) T[]; the test binary
// counts those requests so a test can show that an impossible file asked for none.
namespace allocationWatch {
void reset();
std::size_t requests();
std::size_t largestRequest();
}  // namespace allocationWatch
