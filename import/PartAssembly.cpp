// Triangles, lines and points sorted into runs by material and kind.
#include "import/PartAssembly.h"

// Indices are collected in one run per pair of material and kind, then copied run after run into
// the model as parts. The add calls find their run through runFor, which opens it at the pair's
// first use; order, kinds and runs grow together, so one position describes one part. appendParts
// comes last, needs a materialOf entry for each run, and empties the assembly.
std::vector<std::uint32_t>& PartAssembly::runFor(int material, PrimitiveKind kind) {
    // Each material owns four keys, so a kind's value must stay below 4: material 2 takes 8 to 11,
    // -1 takes -4 to -1.
    const std::int64_t key =
        std::int64_t{material} * 4 + static_cast<std::int64_t>(static_cast<std::uint32_t>(kind));
    // lastKey starts at 0, itself a possible key, so SIZE_MAX tells that no run is remembered yet.
    if (lastRun == SIZE_MAX || key != lastKey) {
        const auto [found, isNew] = runOf.try_emplace(key, order.size());
        lastRun = found->second;
        if (isNew) {
            order.push_back(material);
            kinds.push_back(kind);
            runs.emplace_back();
        }
        lastKey = key;
    }
    return runs[lastRun];
}

void PartAssembly::add(int material, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::vector<std::uint32_t>& run = runFor(material, PrimitiveKind::triangles);
    run.push_back(a);
    run.push_back(b);
    run.push_back(c);
    total += 3;
}

void PartAssembly::addLine(int material, std::uint32_t a, std::uint32_t b) {
    std::vector<std::uint32_t>& run = runFor(material, PrimitiveKind::lines);
    run.push_back(a);
    run.push_back(b);
    total += 2;
}

void PartAssembly::addPoint(int material, std::uint32_t a) {
    runFor(material, PrimitiveKind::points).push_back(a);
    total += 1;
}

ModelMesh PartAssembly::appendParts(ImportedModel& model, const std::vector<int>& materialOf) {
    ModelMesh mesh;
    mesh.firstPart = static_cast<std::uint32_t>(model.parts.size());
    mesh.partCount = static_cast<std::uint32_t>(runs.size());
    model.indices.reserve(model.indices.size() + total);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        ModelPart part;
        // Read before the insert below, while the size is still the run's start.
        part.firstIndex = static_cast<std::uint32_t>(model.indices.size());
        part.indexCount = static_cast<std::uint32_t>(runs[i].size());
        part.material = materialOf[i];
        part.primitive = kinds[i];
        model.indices.insert(model.indices.end(), runs[i].begin(), runs[i].end());
        // Swapping with an empty vector frees the copied run now; clear() would keep its storage.
        std::vector<std::uint32_t>().swap(runs[i]);
        model.parts.push_back(part);
    }
    *this = PartAssembly{};
    return mesh;
}
