// The import module's model drawn out of its node tree into world space, its triangles
// written as text row by row. The model is already in the program's frame (left-handed,
// front faces clockwise, v from the picture's top row), the mesh text's own, so each corner is
// written as it is.
#include "tools/convert/MeshExport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "import/ModelTree.h"
#include "platform/LoadFailure.h"
#include "tools/MeshWriter.h"
#include "tools/convert/FileSink.h"

namespace {

// The largest extent of a model, as the program's cube has it.
constexpr double fittedExtent = 2.0;

constexpr float ModelVertex::*const vertexFields[] = {
    &ModelVertex::x,  &ModelVertex::y,  &ModelVertex::z,  &ModelVertex::tu,
    &ModelVertex::tv, &ModelVertex::nx, &ModelVertex::ny, &ModelVertex::nz,
};

// The shortest text that reads back as the same float. A negative zero is written as 0:
// its sign means nothing here, and turning a model would otherwise write "-0" all over it.
char* writeShortest(char* first, char* last, float value) {
    return std::to_chars(first, last, value + 0.0f).ptr;
}

// The bounding box of the corners (the vertices some index names) has its centre moved to
// the origin and its largest extent scaled to 2. Each vertex is moved once, in place: every
// corner naming it is then where the corner alone would have been put.
void centreAndScale(PlacedMesh& mesh) {
    float low[3], high[3];
    std::fill(low, low + 3, std::numeric_limits<float>::infinity());
    std::fill(high, high + 3, -std::numeric_limits<float>::infinity());
    for (const std::uint32_t index : mesh.indices) {
        const ModelVertex& v = mesh.vertices[index];
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], v.*vertexFields[axis]);
            high[axis] = std::max(high[axis], v.*vertexFields[axis]);
        }
    }
    double centre[3], extent = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        centre[axis] = (static_cast<double>(low[axis]) + high[axis]) / 2.0;
        extent = std::max(extent, static_cast<double>(high[axis]) - low[axis]);
    }
    // A model that is a single point is only moved.
    const double scale = extent > 0.0 ? fittedExtent / extent : 1.0;
    for (ModelVertex& v : mesh.vertices) {
        for (int axis = 0; axis < 3; ++axis) {
            float& value = v.*vertexFields[axis];
            value = static_cast<float>((value - centre[axis]) * scale);
        }
    }
}

// The program refuses text it cannot read as a number, such as "nan" or "inf".
bool allFinite(const PlacedMesh& mesh) {
    return std::all_of(mesh.indices.begin(), mesh.indices.end(), [&mesh](std::uint32_t index) {
        const ModelVertex& v = mesh.vertices[index];
        return std::all_of(std::begin(vertexFields), std::end(vertexFields),
                           [&v](float ModelVertex::*field) { return std::isfinite(v.*field); });
    });
}

// The heading, then a row for each of count corners, vertexAt(i) giving the i-th.
template <typename Out, typename VertexAt>
void appendMeshText(Out& out, std::size_t count, VertexAt vertexAt) {
    const std::string heading = meshWriter::heading(count);
    out.append(heading.data(), heading.size());
    for (std::size_t corner = 0; corner < count; ++corner) {
        const ModelVertex& v = vertexAt(corner);
        float values[meshWriter::valuesPerRow];
        for (std::size_t i = 0; i < meshWriter::valuesPerRow; ++i) values[i] = v.*vertexFields[i];
        meshWriter::appendRow(out, values, writeShortest);
    }
}

// The material of the first part with a picture: the one the program puts on the mesh text.
const ModelMaterial* firstTexturedMaterial(const ImportedModel& model) {
    for (const ModelPart& part : model.parts) {
        if (part.material < 0 || static_cast<std::size_t>(part.material) >= model.materials.size())
            continue;
        const ModelMaterial& material = model.materials[static_cast<std::size_t>(part.material)];
        const int image = material.baseColorTexture.image;
        if (image >= 0 && static_cast<std::size_t>(image) < model.images.size()) return &material;
    }
    return nullptr;
}

// The mesh text has one set of coordinates and no transform: its vertices take the set that
// picture reads, transformed as the picture's reference says.
void takeTheTexturesCoordinates(ImportedModel& model) {
    const ModelMaterial* material = firstTexturedMaterial(model);
    if (material == nullptr) return;
    const ModelTextureRef& ref = material->baseColorTexture;
    const bool second = ref.texCoord == 1 && model.extraKinds.secondTexCoords &&
                        model.extras.size() == model.vertices.size();
    const float* t = ref.transform;
    const bool moved = t[0] != 1 || t[1] != 0 || t[2] != 0 || t[3] != 0 || t[4] != 1 || t[5] != 0;
    if (!second && !moved) return;
    for (std::size_t i = 0; i < model.vertices.size(); ++i) {
        ModelVertex& v = model.vertices[i];
        const float u = second ? model.extras[i].tu1 : v.tu;
        const float w = second ? model.extras[i].tv1 : v.tv;
        v.tu = t[0] * u + t[1] * w + t[2];
        v.tv = t[3] * u + t[4] * w + t[5];
    }
}

// The mesh text holds triangles alone: a drawn-out model's lines and points are left out.
void keepTriangles(ImportedModel& model) {
    IndexList kept;
    std::vector<ModelPart> parts;
    for (const ModelPart& part : model.parts) {
        if (part.primitive != PrimitiveKind::triangles) continue;
        ModelPart moved = part;
        moved.firstIndex = static_cast<std::uint32_t>(kept.size());
        kept.insert(kept.end(), model.indices.begin() + part.firstIndex,
                    model.indices.begin() + part.firstIndex + part.indexCount);
        parts.push_back(moved);
    }
    if (parts.size() == model.parts.size()) return;
    model.indices = std::move(kept);
    model.parts = std::move(parts);
    model.meshes = {ModelMesh{0, static_cast<std::uint32_t>(model.parts.size()), {}}};
}

// The first part's picture that has one: the texture the program puts on the mesh text.
ModelImage firstPartImage(ImportedModel& model) {
    for (const ModelPart& part : model.parts) {
        if (part.material < 0 || static_cast<std::size_t>(part.material) >= model.materials.size())
            continue;
        const int image =
            model.materials[static_cast<std::size_t>(part.material)].baseColorTexture.image;
        if (image >= 0 && static_cast<std::size_t>(image) < model.images.size()) {
            return std::move(model.images[static_cast<std::size_t>(image)]);
        }
    }
    return {};
}

}  // namespace

std::string meshText(const std::vector<ModelVertex>& vertices) {
    std::string text;
    // About ten characters a value.
    text.reserve(64 + vertices.size() * meshWriter::valuesPerRow * 10);
    appendMeshText(text, vertices.size(),
                   [&vertices](std::size_t i) -> const ModelVertex& { return vertices[i]; });
    return text;
}

void writeMeshText(const PlacedMesh& mesh, FileSink& out) {
    // The import has checked every index against the vertices.
    appendMeshText(out, mesh.indices.size(), [&mesh](std::size_t i) -> const ModelVertex& {
        return mesh.vertices[mesh.indices[i]];
    });
}

std::string vertexCountProblem(std::size_t count) {
    if (count < static_cast<std::size_t>(vertexCountLimit)) return {};
    return std::to_string(count) + " vertices is over the program's limit of " +
           std::to_string(vertexCountLimit - 1);
}

bool convertModel(const std::string& path, const ModelChoices& choices, PlacedMesh& mesh,
                  ModelImage& firstTexture, std::string& reason) {
    if (modelFormatOf(path.c_str()) == ModelFormat::meshText) {
        reason =
            "already the program's mesh text, or a name without an extension; the "
            "converter reads .obj, .gltf, .glb, .stl, .ply and, through Assimp, .fbx, .dae, "
            ".3ds and the other formats it reads";
        return false;
    }
    ImportedModel model;
    LoadFailure failure;
    // The text has no tree: each node's mesh is written where the node puts it.
    if (!importModel(path.c_str(), choices.import, model, failure) || !bakeNodes(model, failure)) {
        reason = failure.text();
        return false;
    }
    // A picture the import left out is said as the program says it; the mesh is still made.
    for (const std::string& warning : model.warnings.lines()) {
        failure.set("%s", warning.c_str());
        reportLoadFailure(path.c_str(), failure);
    }
    if (model.warnings.moreLine(failure)) reportLoadFailure(path.c_str(), failure);
    keepTriangles(model);
    if (model.indices.empty()) {
        reason = "only points and lines, which the mesh text cannot hold";
        return false;
    }
    reason = vertexCountProblem(model.indices.size());
    if (!reason.empty()) return false;
    takeTheTexturesCoordinates(model);
    PlacedMesh placed{std::move(model.vertices), std::move(model.indices)};
    if (!choices.keepScale) centreAndScale(placed);
    if (!allFinite(placed)) {
        reason = "a value is beyond what a float holds, or not a number";
        return false;
    }
    mesh = std::move(placed);
    firstTexture = firstPartImage(model);
    return true;
}
