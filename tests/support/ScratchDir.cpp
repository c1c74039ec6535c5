// Making and removing a scratch directory.
#include "tests/support/ScratchDir.h"

#include <stdlib.h>

#include <string>
#include <system_error>
#include <vector>

// Makes a uniquely named directory under the system's temporary one and deletes it on destruction;
// any failure leaves the path empty.
ScratchDir::ScratchDir(const char* prefix) {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) return;
    const std::string pattern = (temporary / (std::string(prefix) + "-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp overwrites the X's in place, so it needs a writable, terminated buffer.
    name.push_back('\0');
    if (mkdtemp(name.data()) != nullptr) directory = name.data();
}

ScratchDir::~ScratchDir() {
    if (directory.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}
