// A private copy of the program's data, to break one file at a time and read what it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/ScratchDir.h"

namespace testing_support {

// Torvex/ copied from the source tree into a scratch directory beside an empty run/, which
// becomes the current directory while the tree lives: the program finds its data in the
// copy and writes its error files where the test can read them.
class DataTree {
public:
    DataTree();
    ~DataTree();
    DataTree(const DataTree&) = delete;
    DataTree& operator=(const DataTree&) = delete;

    // Paths are the program's own, relative to its working directory: sceneText::modelFile
    // is the copy's mesh, sceneText::shaderErrorFile the compile log the program writes.
    std::string pathOf(const std::string& path) const;
    std::string read(const std::string& path) const;
    void write(const std::string& path, std::string_view bytes) const;
    void remove(const std::string& path) const;
    bool exists(const std::string& path) const;
    // Rewrites the file with whatever change does to its bytes.
    template <typename Change>
    void edit(const std::string& path, Change change) const {
        std::string bytes = read(path);
        change(bytes);
        write(path, bytes);
    }

private:
    ScratchDir root{"torvex-data"};
    std::filesystem::path run;
    std::filesystem::path previous;
};

}  // namespace testing_support
