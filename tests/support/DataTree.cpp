// Laying out, editing and removing a copy of the program's data.
#include "tests/support/DataTree.h"

#include <gtest/gtest.h>

#include "tests/support/CommittedData.h"
#include "tests/support/FileBytes.h"

namespace testing_support {

// Gives a test its own copy of the data and makes the process work beside it; later calls resolve
// their paths against the stored run directory, not the current one.
DataTree::DataTree() : previous(std::filesystem::current_path()) {
    if (root.path().empty()) {
        ADD_FAILURE() << "no scratch directory for the data";
        return;
    }
    std::filesystem::copy(committedDataDirectory(), root.path() / "Torvex",
                          std::filesystem::copy_options::recursive);
    run = root.path() / "run";
    std::filesystem::create_directory(run);
    std::filesystem::current_path(run);
}

DataTree::~DataTree() {
    // Runs before root's destructor deletes the tree, so the process has left the directory by
    // then.
    std::filesystem::current_path(previous);
}

std::string DataTree::pathOf(const std::string& path) const {
    // Dots are folded by text alone: with run at /tmp/d/run, "../Torvex/a" gives /tmp/d/Torvex/a,
    // whether or not it exists.
    return (run / path).lexically_normal().string();
}

std::string DataTree::read(const std::string& path) const {
    return readFileBytes(pathOf(path));
}

void DataTree::write(const std::string& path, std::string_view bytes) const {
    EXPECT_TRUE(writeFileBytes(pathOf(path), bytes)) << "could not write " << path;
}

void DataTree::remove(const std::string& path) const {
    std::filesystem::remove(pathOf(path));
}

bool DataTree::exists(const std::string& path) const {
    return std::filesystem::exists(pathOf(path));
}

}  // namespace testing_support
