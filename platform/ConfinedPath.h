// Finding a file that a data file names, where it may only be inside the data file's own
// folder: no absolute path, no ".." or link leading out of it.
#pragma once

#include <string>

class LoadFailure;

// The folder holding the file at path, with every link resolved; false (saying why) when it
// cannot be found.
bool resolvedFolderOf(const char* path, std::string& folder, LoadFailure& failure);

// The file that name (relative, as the data file wrote it; '/' or '\' between folders)
// stands for inside folder (as resolvedFolderOf gives it). False, saying why, when name is
// absolute, when it does not exist, or when it or a link on its way leads outside folder.
// The path given back opens the same file with DataFile.
bool resolveInsideFolder(const std::string& folder, const std::string& name,
                         std::string& resolved, LoadFailure& failure);
