// tinyobjloader's own reading of an OBJ text, which the program's parser (import/ObjParse) is
// held to bit for bit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace oracle {

// The text prepared as the program prepares it (skin weights dropped, then the scan): false
// when the scan refuses it, which neither parser then sees. Otherwise reads it with
// tinyobj::LoadObj and with parseObjText in parts (0: as many as its size is worth), both
// with a material reader that makes one material of each file name not starting with 'x',
// and leaves difference empty when they agree on everything the program reads (values,
// shapes, faces, lines, points, the material files asked for and whether the text is taken;
// a refusal of ours must say why), else says where they first differ.
bool compareWithTinyObj(std::string_view text, std::size_t parts, std::string& difference);

}  // namespace oracle
