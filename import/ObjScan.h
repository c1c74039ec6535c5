// One pass over an OBJ file's text before the parser reads it: the numbers and indices the
// parser would take leniently are checked, the folder separators of material file names
// made plain, and each face's count of corners kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class LoadFailure;

// The faces of three corners or more, in the file's order. The parser keeps a face's count
// of corners in a byte: the count of each larger face is kept here, by its place.
struct ObjFaces {
    std::uint64_t count = 0;
    // The place among the faces and the corners of each face of 256 corners or more.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> large;
};

// Checks every number of the positions, texture coordinates and normals, and every index of
// the faces, refusing (with the line and the text it could not read) one that is no number,
// not finite as a float, or an index out of the int's range, naming 0, or counting back
// past the start. Changes each '\' of an mtllib line that does not keep a space in a name to
// '/'. Counts the faces into faces. The text is scanned in parts on several threads (parts
// of them; 0 for as many as its size is worth), cut at line ends: the result, the reason of
// the first line refused and the faces before it included, is the same for every cut.
bool scanObj(std::vector<unsigned char>& text, ObjFaces& faces, LoadFailure& failure,
             std::size_t parts = 0);

// NOTE: tinyobjloader turns a skin weight's joint number into an int unchecked, undefined for
// a large one. The program draws no skins: those lines become comments before parsing.
void dropSkinWeights(std::vector<unsigned char>& text);

// Where an OBJ text cut into count parts of about equal size begins and ends each part, every
// cut moved on to the start of a line ("\r\n" kept whole): count + 1 offsets, the first 0 and
// the last size. The scan and the parser cut a text alike.
std::vector<std::size_t> objPartCuts(const unsigned char* text, std::size_t size,
                                     std::size_t count);
