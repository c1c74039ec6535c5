// A test fixture with a scratch directory of each test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"

class ScratchDirTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(directory().empty()) << "no scratch directory"; }

    const std::filesystem::path& directory() const { return scratch.path(); }
    std::string pathOf(const std::string& name) const { return (directory() / name).string(); }
    // Writes exactly these bytes to name inside the directory; returns the path.
    std::string writeFile(const std::string& name, std::string_view bytes) const {
        const std::string path = pathOf(name);
        EXPECT_TRUE(writeFileBytes(path, bytes)) << "could not write " << path;
        return path;
    }

private:
    ScratchDir scratch{"torvex-readers"};
};
