// Triangles sorted into runs by material.
#include "import/PartAssembly.h"

void PartAssembly::add(int material, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (lastRun == SIZE_MAX || material != lastMaterial) {
        const auto [found, isNew] = runOf.try_emplace(material, order.size());
        lastRun = found->second;
        if (isNew) {
            order.push_back(material);
            runs.emplace_back();
        }
        lastMaterial = material;
    }
    std::vector<std::uint32_t>& run = runs[lastRun];
    run.push_back(a);
    run.push_back(b);
    run.push_back(c);
    total += 3;
}

ModelMesh PartAssembly::appendParts(ImportedModel& model, const std::vector<int>& materialOf) {
    ModelMesh mesh;
    mesh.firstPart = static_cast<std::uint32_t>(model.parts.size());
    mesh.partCount = static_cast<std::uint32_t>(runs.size());
    model.indices.reserve(model.indices.size() + total);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        ModelPart part;
        part.firstIndex = static_cast<std::uint32_t>(model.indices.size());
        part.indexCount = static_cast<std::uint32_t>(runs[i].size());
        part.material = materialOf[i];
        model.indices.insert(model.indices.end(), runs[i].begin(), runs[i].end());
        std::vector<std::uint32_t>().swap(runs[i]);
        model.parts.push_back(part);
    }
    *this = PartAssembly{};
    return mesh;
}
