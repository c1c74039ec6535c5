// Whether a PLY file holds everything its header announces. Assimp's PLY reader loops
// without end on a header cut short and makes up what a cut body lacks, so the child walks
// the file's elements itself before Assimp sees it.
#pragma once

#include <string>
#include <string_view>

// True when bytes do not begin as a PLY file does: they are not this check's to judge.
bool looksLikePly(std::string_view bytes);

// Whether a PLY file's header is whole and its body holds every element the header
// announces; when not, reason says what is missing.
bool plyIsComplete(std::string_view bytes, std::string& reason);
