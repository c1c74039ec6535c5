// The geometry of an OBJ text parsed in parts on several threads, into the lists
// tinyobjloader makes of it, so that its conversion reads them as it always did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <tiny_obj_loader.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

class LoadFailure;

// What the parse is given and what it fills.
struct ObjParseInput {
    const unsigned char* text = nullptr;
    std::size_t size = 0;
    // Called at each mtllib line, in the file's order, as tinyobjloader calls it.
    tinyobj::MaterialReader* materials = nullptr;
    // Bytes the file's groups, objects, material changes, lines and points may take while
    // they are worked out (the model's allowance); the values and faces are counted first.
    std::uint64_t allowance = 0;
    // Parts of the text, each on a thread of its own; 0 for as many as its size is worth.
    std::size_t parts = 0;
};

// Fills attrib, shapes and materials as tinyobj::LoadObj does with triangulate and the
// default colours off: the same values bit for bit (its own arithmetic for the numbers),
// shapes, names, material and smoothing group of each face, lines and points. The tags of
// 't' lines are not kept (nothing reads them), nor skin weights: the reader drops those
// lines before. False, saying why with the line, for a corner of a face, line or points that
// names index 0 or is no number, where LoadObj fails too; false without a reason when the run
// was asked to end (platform/EndRequest.h), which it looks at every few thousand lines.
bool parseObjText(const ObjParseInput& input, tinyobj::attrib_t& attrib,
                  std::vector<tinyobj::shape_t>& shapes,
                  std::vector<tinyobj::material_t>& materials, LoadFailure& failure);
