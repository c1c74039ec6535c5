// A bumpy square grid of side x side positions as an OBJ without normals, two triangles a
// cell: a model whose reading and finishing steps (the normals made) take a while.
#pragma once

#include <filesystem>
#include <fstream>

namespace testing_support {

inline void writeObjGrid(const std::filesystem::path& path, int side) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < side * side; ++i) {
        out << "v " << i % side << ' ' << i / side << ' ' << (i * 7919) % 13 << "\n";
    }
    for (int r = 0; r + 1 < side; ++r) {
        for (int c = 0; c + 1 < side; ++c) {
            const int a = r * side + c + 1;
            out << "f " << a << ' ' << a + 1 << ' ' << a + side << "\nf " << a + 1 << ' '
                << a + side + 1 << ' ' << a + side << "\n";
        }
    }
}

}  // namespace testing_support
