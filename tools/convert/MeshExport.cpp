// Assimp's scene flattened into one triangle list in the program's frame, then written as text.
//
// Assimp hands every format over in one convention: right-handed, front faces counter-
// clockwise, v counted up from the picture's bottom. The program draws in a left-handed
// frame, front faces clockwise, with v counted down from the picture's top (its cube's top
// corners carry v = 0). Mirroring z turns the one frame into the other; reversing each
// triangle's corners keeps its front side at the front, and v becomes 1 - v.
#include "tools/convert/MeshExport.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>

#include "import/assimp/PlyCompleteness.h"
#include "tools/MeshWriter.h"

namespace {

// Points and lines have no surface to draw: they are dropped where faces are taken, and a
// mesh file is a plain triangle list, so there is nothing for shared vertices to save.
// Normals a mesh lacks are made here (smoothNormals), not by Assimp's own step.
constexpr unsigned importSteps = aiProcess_Triangulate | aiProcess_ValidateDataStructure;

// The largest extent of a model, as the program's cube has it.
constexpr double fittedExtent = 2.0;

constexpr float ModelVertex::*const vertexFields[] = {
    &ModelVertex::x,  &ModelVertex::y,  &ModelVertex::z,  &ModelVertex::tu,
    &ModelVertex::tv, &ModelVertex::nx, &ModelVertex::ny, &ModelVertex::nz,
};

// The shortest text that reads back as the same float. A negative zero is written as 0:
// its sign means nothing here, and mirroring z would otherwise write "-0" all over a model.
char* writeShortest(char* first, char* last, float value) {
    return std::to_chars(first, last, value + 0.0f).ptr;
}

// Where a node puts its meshes: positions by its whole transform, normals by the inverse
// transpose of its linear part, which keeps them perpendicular to the surface under a
// scale that is not the same on every axis.
struct Placement {
    aiMatrix4x4 transform;
    aiMatrix3x3 normalTransform;
    bool mirrors;  // the transform turns the winding of every triangle round
};

Placement placementOf(const aiMatrix4x4& transform) {
    const aiMatrix3x3 linear(transform);
    aiMatrix3x3 normalTransform = linear;
    normalTransform.Inverse().Transpose();
    return {transform, normalTransform, linear.Determinant() < 0};
}

// Calls visit(mesh, placement) for every mesh of every node, with the node's transform
// composed with all its parents'.
template <typename Visit>
void forEachPlacedMesh(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent,
                       const Visit& visit) {
    const aiMatrix4x4 transform = parent * node.mTransformation;
    const Placement placement = placementOf(transform);
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        visit(*scene.mMeshes[node.mMeshes[i]], placement);
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        forEachPlacedMesh(scene, *node.mChildren[i], transform, visit);
    }
}

bool isTriangle(const aiFace& face) {
    return face.mNumIndices == 3;
}

std::size_t triangleCorners(const aiScene& scene) {
    std::size_t corners = 0;
    forEachPlacedMesh(
        scene, *scene.mRootNode, aiMatrix4x4(), [&](const aiMesh& mesh, const Placement&) {
            corners += 3 * static_cast<std::size_t>(std::count_if(
                               mesh.mFaces, mesh.mFaces + mesh.mNumFaces, isTriangle));
        });
    return corners;
}

// Hashes a position so that the two zeros, which compare equal, hash alike.
struct PositionHash {
    std::size_t operator()(const aiVector3D& p) const {
        std::size_t hash = 0;
        for (const float value : {p.x, p.y, p.z}) {
            hash = hash * 1000003u ^ std::bit_cast<std::uint32_t>(value + 0.0f);
        }
        return hash;
    }
};

// A unit vector along v, or none when v has no length.
aiVector3D unitOrZero(const aiVector3D& v) {
    const float length = v.Length();
    return std::isfinite(length) && length > 0 ? v / length : aiVector3D();
}

// Smooth normals for a mesh that has none: at each position, the normals of the triangles
// that meet there, each weighted by its angle at that corner, so that how a face was cut
// into triangles does not tilt the result, and a surface whose vertices are split along
// seams (as OBJ's are) is smoothed across them too. Assimp 5.2's own step
// (aiProcess_GenSmoothNormals) keeps, for a vertex that several faces share by index, the
// normal of one of those faces only, so PLY, OFF and indexed glTF meshes came out skewed.
std::vector<aiVector3D> smoothNormals(const aiMesh& mesh) {
    std::unordered_map<aiVector3D, aiVector3D, PositionHash> sums;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (!isTriangle(face)) continue;
        const aiVector3D corner[3] = {mesh.mVertices[face.mIndices[0]],
                                      mesh.mVertices[face.mIndices[1]],
                                      mesh.mVertices[face.mIndices[2]]};
        // Outward for a counter-clockwise front face.
        const aiVector3D normal = unitOrZero((corner[1] - corner[0]) ^ (corner[2] - corner[0]));
        if (normal == aiVector3D()) continue;
        for (int i = 0; i < 3; ++i) {
            const aiVector3D along = unitOrZero(corner[(i + 1) % 3] - corner[i]);
            const aiVector3D across = unitOrZero(corner[(i + 2) % 3] - corner[i]);
            const float angle = std::acos(std::clamp(along * across, -1.0f, 1.0f));
            sums[corner[i]] += normal * angle;
        }
    }
    std::vector<aiVector3D> normals(mesh.mNumVertices);
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
        const auto found = sums.find(mesh.mVertices[i]);
        if (found != sums.end()) normals[i] = found->second;
    }
    return normals;
}

// One corner in the program's frame, (0, 0) where the mesh has no texture coordinates; the
// normal is made unit length later.
ModelVertex programVertex(const aiMesh& mesh, const aiVector3D* normals, const Placement& placement,
                          unsigned index) {
    const aiVector3D position = placement.transform * mesh.mVertices[index];
    const aiVector3D normal = placement.normalTransform * normals[index];
    ModelVertex vertex{position.x, position.y, -position.z, 0.0f,
                       0.0f,       normal.x,   normal.y,    -normal.z};
    if (mesh.HasTextureCoords(0)) {
        vertex.tu = mesh.mTextureCoords[0][index].x;
        vertex.tv = 1.0f - mesh.mTextureCoords[0][index].y;
    }
    return vertex;
}

// Each corner's normal made unit length. One that cannot be (none given, or squashed to
// nothing by its placement) takes the triangle's own, which in the program's frame is the
// cross product of its clockwise edges; a triangle of no area keeps a zero normal.
void giveUnitNormals(ModelVertex (&triangle)[3]) {
    const aiVector3D a(triangle[0].x, triangle[0].y, triangle[0].z);
    const aiVector3D b(triangle[1].x, triangle[1].y, triangle[1].z);
    const aiVector3D c(triangle[2].x, triangle[2].y, triangle[2].z);
    const aiVector3D faceNormal = unitOrZero((b - a) ^ (c - a));
    for (ModelVertex& corner : triangle) {
        aiVector3D normal = unitOrZero(aiVector3D(corner.nx, corner.ny, corner.nz));
        if (normal == aiVector3D()) normal = faceNormal;
        corner.nx = normal.x;
        corner.ny = normal.y;
        corner.nz = normal.z;
    }
}

void addTriangles(const aiMesh& mesh, const Placement& placement,
                  std::vector<ModelVertex>& vertices) {
    // The program's front faces run the other way round from Assimp's, so the corners are
    // taken in reverse; a placement that mirrors has reversed them already.
    static constexpr unsigned reversed[3] = {0, 2, 1};
    static constexpr unsigned kept[3] = {0, 1, 2};
    const unsigned* order = placement.mirrors ? kept : reversed;

    std::vector<aiVector3D> generated;
    const aiVector3D* normals = mesh.mNormals;
    if (normals == nullptr) {
        generated = smoothNormals(mesh);
        normals = generated.data();
    }

    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (!isTriangle(face)) continue;
        ModelVertex triangle[3];
        for (unsigned i = 0; i < 3; ++i) {
            triangle[i] = programVertex(mesh, normals, placement, face.mIndices[order[i]]);
        }
        giveUnitNormals(triangle);
        vertices.insert(vertices.end(), triangle, triangle + 3);
    }
}

// The bounding box's centre moved to the origin, and its largest extent scaled to 2.
void centreAndScale(std::vector<ModelVertex>& vertices) {
    float low[3], high[3];
    std::fill(low, low + 3, std::numeric_limits<float>::infinity());
    std::fill(high, high + 3, -std::numeric_limits<float>::infinity());
    for (const ModelVertex& v : vertices) {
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
    for (ModelVertex& v : vertices) {
        for (int axis = 0; axis < 3; ++axis) {
            float& value = v.*vertexFields[axis];
            value = static_cast<float>((value - centre[axis]) * scale);
        }
    }
}

// The program refuses text it cannot read as a number, such as "nan" or "inf".
bool allFinite(const std::vector<ModelVertex>& vertices) {
    return std::all_of(vertices.begin(), vertices.end(), [](const ModelVertex& v) {
        return std::all_of(std::begin(vertexFields), std::end(vertexFields),
                           [&v](float ModelVertex::*field) { return std::isfinite(v.*field); });
    });
}

// Assimp's messages sometimes end in a line break; ours is one line.
std::string oneLine(std::string message) {
    std::replace(message.begin(), message.end(), '\n', ' ');
    std::replace(message.begin(), message.end(), '\r', ' ');
    while (!message.empty() && message.back() == ' ') message.pop_back();
    // Assimp passes on what an exception says; an allocation's says only its type.
    if (message == "std::bad_alloc") return "out of memory";
    return message.empty() ? "Assimp could not read it" : message;
}

// Polygons are triangulated and points and lines have no surface; a face of any other
// number of corners is one Assimp could not turn into triangles, and is not dropped unseen.
std::string unconvertibleFaces(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const unsigned corners = mesh.mFaces[f].mNumIndices;
            if (corners < 1 || corners > 3) {
                return "a face of " + std::to_string(corners) +
                       " corners cannot be turned into triangles";
            }
        }
    }
    return {};
}

// A PLY file must hold every element its header announces: Assimp's reader loops without
// end on a header cut short and makes up what a cut body lacks.
bool wholeEnough(const std::string& path, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || status.st_size == 0) {
        if (fd >= 0) ::close(fd);
        return true;
    }
    const std::size_t size = static_cast<std::size_t>(status.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) return true;
    const std::string_view bytes(static_cast<const char*>(mapped), size);
    const bool whole = !looksLikePly(bytes) || plyIsComplete(bytes, reason);
    ::munmap(mapped, size);
    return whole;
}

// FBX says which of its axes is up; every other format is taken as +y.
UpAxis fileUp(const aiScene& scene) {
    int axis = 1, sign = 1;
    if (scene.mMetaData == nullptr || !scene.mMetaData->Get("UpAxis", axis)) return UpAxis::plusY;
    scene.mMetaData->Get("UpAxisSign", sign);
    constexpr UpAxis positive[3] = {UpAxis::plusX, UpAxis::plusY, UpAxis::plusZ};
    constexpr UpAxis negative[3] = {UpAxis::minusX, UpAxis::minusY, UpAxis::minusZ};
    if (axis < 0 || axis > 2) return UpAxis::plusY;
    return sign < 0 ? negative[axis] : positive[axis];
}

// Turns (x, y, z) of the program's frame so that the file's up becomes +y. The file's z is
// the program's -z, so the file's +z names the program's -z. Each turn is a rotation: the
// winding of every triangle stays as it was.
void turnUpright(UpAxis up, float& x, float& y, float& z) {
    const float ox = x, oy = y, oz = z;
    switch (up) {
        case UpAxis::plusY:
            return;
        case UpAxis::minusY:
            y = -oy;
            z = -oz;
            return;
        case UpAxis::minusZ:
            y = oz;
            z = -oy;
            return;  // the program's +z
        case UpAxis::plusZ:
            y = -oz;
            z = oy;
            return;  // the program's -z
        case UpAxis::plusX:
            x = -oy;
            y = ox;
            return;
        case UpAxis::minusX:
            x = oy;
            y = -ox;
            return;
    }
}

void turnUpright(UpAxis up, std::vector<ModelVertex>& vertices) {
    for (ModelVertex& v : vertices) {
        turnUpright(up, v.x, v.y, v.z);
        turnUpright(up, v.nx, v.ny, v.nz);
    }
}

bool isInside(const std::string& resolved, const std::string& folder) {
    return folder == "/" ||
           (resolved.size() > folder.size() && resolved.compare(0, folder.size(), folder) == 0 &&
            resolved[folder.size()] == '/');
}

// The first material's diffuse texture that a triangle mesh uses: a file inside the
// model's folder, or a picture held in the model.
FirstTexture firstTexture(const aiScene& scene, const std::string& modelPath) {
    FirstTexture texture;
    char resolved[PATH_MAX];
    if (::realpath(modelPath.c_str(), resolved) == nullptr) return texture;
    const std::string model(resolved);
    const std::string folder = model.substr(0, std::max<std::size_t>(model.rfind('/'), 1));
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        if (!mesh.HasTextureCoords(0) || mesh.mMaterialIndex >= scene.mNumMaterials) continue;
        aiString name;
        const aiMaterial& material = *scene.mMaterials[mesh.mMaterialIndex];
        if (material.GetTexture(aiTextureType_DIFFUSE, 0, &name) != aiReturn_SUCCESS &&
            material.GetTexture(aiTextureType_BASE_COLOR, 0, &name) != aiReturn_SUCCESS) {
            continue;
        }
        texture.name = name.C_Str();
        if (const aiTexture* embedded = scene.GetEmbeddedTexture(name.C_Str())) {
            if (embedded->mHeight == 0 && embedded->pcData != nullptr) {
                texture.encoded.assign(reinterpret_cast<const char*>(embedded->pcData),
                                       embedded->mWidth);
            }
            return texture;
        }
        std::string relative = texture.name;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        char found[PATH_MAX];
        if (!relative.empty() && relative[0] != '/' &&
            ::realpath((folder + "/" + relative).c_str(), found) != nullptr &&
            isInside(found, folder)) {
            texture.path = found;
        }
        return texture;
    }
    return texture;
}

}  // namespace

std::string meshText(const std::vector<ModelVertex>& vertices) {
    std::string text = meshWriter::heading(vertices.size());
    // About ten characters a value.
    text.reserve(text.size() + vertices.size() * meshWriter::valuesPerRow * 10);
    for (const ModelVertex& v : vertices) {
        float values[meshWriter::valuesPerRow];
        for (std::size_t i = 0; i < meshWriter::valuesPerRow; ++i) values[i] = v.*vertexFields[i];
        meshWriter::appendRow(text, values, writeShortest);
    }
    return text;
}

std::string vertexCountProblem(std::size_t count) {
    if (count < static_cast<std::size_t>(vertexCountLimit)) return {};
    return std::to_string(count) + " vertices is over the program's limit of " +
           std::to_string(vertexCountLimit - 1);
}

bool convertModel(const std::string& path, const ModelChoices& choices, std::string& text,
                  FirstTexture& texture, std::string& reason) {
    if (!wholeEnough(path, reason)) return false;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, importSteps);
    if (scene == nullptr || scene->mRootNode == nullptr) {
        reason = oneLine(importer.GetErrorString());
        return false;
    }

    reason = unconvertibleFaces(*scene);
    if (!reason.empty()) return false;
    const std::size_t corners = triangleCorners(*scene);
    if (corners == 0) {
        reason = "no triangles";
        return false;
    }
    reason = vertexCountProblem(corners);
    if (!reason.empty()) return false;

    std::vector<ModelVertex> vertices;
    vertices.reserve(corners);
    forEachPlacedMesh(*scene, *scene->mRootNode, aiMatrix4x4(),
                      [&](const aiMesh& mesh, const Placement& placement) {
                          addTriangles(mesh, placement, vertices);
                      });
    turnUpright(choices.upGiven ? choices.up : fileUp(*scene), vertices);
    if (!choices.keepScale) centreAndScale(vertices);
    if (!allFinite(vertices)) {
        reason = "a value is beyond what a float holds, or not a number";
        return false;
    }
    text = meshText(vertices);
    texture = firstTexture(*scene, path);
    return true;
}
