// Replacing a file all at once: readers see the old file or the whole new one, never a part.
#pragma once

#include <string>
#include <string_view>

// Writes bytes to a temporary file in path's folder and renames it over path once it is
// complete. On failure path is as it was, the temporary is gone and reason says why.
bool replaceFile(const std::string& path, std::string_view bytes, std::string& reason);
