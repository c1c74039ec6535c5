// Gathering a mesh's triangles, lines and points by material into parts: one part a material
// and kind, in the order they first appear, each part's elements one run of the index buffer.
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
    // A line from a to b, and a point at a, drawn with material.
    void addLine(int material, std::uint32_t a, std::uint32_t b);
    void addPoint(int material, std::uint32_t a);
    std::uint64_t indexCount() const { return total; }

    // The materials in part order (one of them twice where it draws two kinds).
    const std::vector<int>& materials() const { return order; }
    // Lays the runs out at the end of model.indices, one part each at the end of model.parts,
    // part i drawn with materialOf[i] (an index into model.materials, or -1), and gives the
    // mesh those parts make. The assembly is left empty, for the next mesh.
    ModelMesh appendParts(ImportedModel& model, const std::vector<int>& materialOf);

private:
    std::vector<std::uint32_t>& runFor(int material, PrimitiveKind kind);

    std::vector<int> order;
    std::vector<PrimitiveKind> kinds;
    std::vector<std::vector<std::uint32_t>> runs;
    // Keyed by material and kind together (see runFor).
    std::unordered_map<std::int64_t, std::size_t> runOf;
    std::uint64_t total = 0;
    // The run of the last material and kind added, so runs of one cost no look-up.
    std::int64_t lastKey = 0;
    std::size_t lastRun = SIZE_MAX;
};
