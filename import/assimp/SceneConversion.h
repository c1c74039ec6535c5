// Reading a model with Assimp, in the importer's child process, into the program's own
// convention (see import/ImportedModel.h).
#pragma once

#include <string>

#include "import/assimp/AssimpReply.h"

// Reads path, every file it names kept inside its folder, into reply; on failure reason
// says why in one line.
bool readScene(const char* path, AssimpReply& reply, std::string& reason);
