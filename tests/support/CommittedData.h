// The committed data of the source tree's Torvex/, reached by the program's own names for it.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/FileBytes.h"

inline std::filesystem::path committedDataDirectory() {
    return std::filesystem::path(TORVEX_SOURCE_DIR) / "Torvex";
}

// Where a file the program names from its run directory beside Torvex/ (sceneText::modelFile,
// say) lies in the source tree.
inline std::filesystem::path committedFile(const char* programPath) {
    return (committedDataDirectory().parent_path() / "run" / programPath).lexically_normal();
}

inline std::string committedBytes(const char* programPath) {
    return readFileBytes(committedFile(programPath));
}
