// Gathering a mesh's triangles by material into parts: one part a material, in the order the
// materials first appear, each part's triangles one run of the index buffer.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "import/ImportedModel.h"

class PartAssembly {
public:
    // A triangle of vertices a, b, c (in drawing order) drawn with material (any number the
    // format uses; -1 for none).
    void add(int material, std::uint32_t a, std::uint32_t b, std::uint32_t c);
    std::uint64_t indexCount() const { return total; }

    // The materials in part order.
    const std::vector<int>& materials() const { return order; }
    // Lays the runs out at the end of model.indices, one part each at the end of model.parts,
    // part i drawn with materialOf[i] (an index into model.materials, or -1), and gives the
    // mesh those parts make. The assembly is left empty, for the next mesh.
    ModelMesh appendParts(ImportedModel& model, const std::vector<int>& materialOf);

private:
    std::vector<int> order;
    std::vector<std::vector<std::uint32_t>> runs;
    std::unordered_map<int, std::size_t> runOf;
    std::uint64_t total = 0;
    // The run of the last material added, so runs of one material cost no look-up.
    int lastMaterial = 0;
    std::size_t lastRun = SIZE_MAX;
};
