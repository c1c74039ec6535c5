// Reads a whole file's bytes, exactly as stored on disk.
#pragma once

#include <string>

// Opens the file in binary mode; fails when it cannot be opened, read or closed,
// leaving bytes empty.
bool readFileBytes(const char* path, std::string& bytes);
