// The mesh text's heading.
#include "tools/MeshWriter.h"

namespace meshWriter {

std::string heading(std::size_t vertexCount) {
    return "Vertex Count: " + std::to_string(vertexCount) + "\n\nData:\n\n";
}

}  // namespace meshWriter
