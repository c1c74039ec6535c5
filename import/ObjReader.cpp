// OBJ through tinyobjloader, from our own reads: the .obj and every .mtl it names are read
// whole through the model's folder and parsed from memory.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <map>
#include <streambuf>
#include <string>
#include <unordered_map>
#include <vector>

#include "import/FormatReaders.h"
#include "import/ImageReader.h"
#include "import/ModelFolder.h"
#include "import/ObjScan.h"
#include "import/PartAssembly.h"
#include "import/PolygonCut.h"
#include "platform/EndRequest.h"
#include "platform/LoadFailure.h"

#define TINYOBJLOADER_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif
#include <tiny_obj_loader.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

// A stream over bytes already read, so the parser never opens a file of its own. Handed out
// a megabyte at a time: between them the text ends early once the run was asked to end, and
// the import then fails for that after the parser.
class MemoryStreamBuffer : public std::streambuf {
public:
    MemoryStreamBuffer(const unsigned char* bytes, std::size_t size)
        : begin(const_cast<char*>(reinterpret_cast<const char*>(bytes))), end(begin + size) {
        setg(begin, begin, begin);
    }

protected:
    int_type underflow() override {
        if (egptr() == end || endRequest::wasAsked()) return traits_type::eof();
        char* const next = egptr();
        setg(begin, next,
             next + std::min<std::size_t>(std::size_t(end - next), std::size_t{1} << 20));
        return traits_type::to_int_type(*gptr());
    }

private:
    char* const begin;
    char* const end;
};

// The .mtl files an .obj names, read through the model's folder. The first failure is
// kept: the model is refused with it, as a missing or forbidden material file would
// otherwise turn silently into a grey model.
class FolderMaterialReader : public tinyobj::MaterialReader {
public:
    FolderMaterialReader(ModelFolder& folder, LoadFailure& failure)
        : folder(folder), failure(failure) {}

    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* materialIndices, std::string* warnings,
                    std::string* errors) override {
        std::vector<unsigned char> bytes;
        LoadFailure why;
        if (!folder.readNamed(name, bytes, why)) {
            if (!failed) failure = why;
            failed = true;
            if (errors != nullptr) *errors += why.text();
            return false;
        }
        MemoryStreamBuffer buffer(bytes.data(), bytes.size());
        std::istream stream(&buffer);
        tinyobj::LoadMtl(materialIndices, materials, &stream, warnings, errors);
        return true;
    }

    bool failed = false;

private:
    ModelFolder& folder;
    LoadFailure& failure;
};

struct CornerKey {
    int position, texcoord, normal;
    bool operator==(const CornerKey& other) const {
        return position == other.position && texcoord == other.texcoord && normal == other.normal;
    }
};

struct CornerKeyHash {
    std::size_t operator()(const CornerKey& key) const {
        std::size_t hash = static_cast<std::size_t>(key.position) * 0x9E3779B97F4A7C15ull;
        hash ^= static_cast<std::size_t>(key.texcoord) * 0xC2B2AE3D27D4EB4Full + (hash >> 29);
        hash ^= static_cast<std::size_t>(key.normal) * 0x165667B19E3779F9ull + (hash >> 31);
        return hash;
    }
};

// The materials' pictures, each decoded once, by file name.
class MaterialImages {
public:
    MaterialImages(ModelFolder& folder, ImportedModel& model) : folder(folder), model(model) {}

    // Index into model.images of the picture named, or -1 with failure set.
    int indexOf(std::string name, LoadFailure& failure) {
        // Files written on Windows separate folders with '\'.
        for (char& c : name) {
            if (c == '\\') c = '/';
        }
        const auto known = indices.find(name);
        if (known != indices.end()) return known->second;
        std::vector<unsigned char> bytes;
        if (!folder.readNamed(name, bytes, failure)) return -1;
        ModelImage image;
        LoadFailure why;
        if (!decodeImage(bytes.data(), bytes.size(), image, why, folder.allowanceLeft())) {
            failure.set("%s: %s", name.c_str(), why.text());
            return -1;
        }
        if (!folder.takePicture(image.pixels.size(), name.c_str(), failure)) return -1;
        model.images.push_back(std::move(image));
        const int index = static_cast<int>(model.images.size() - 1);
        indices.emplace(name, index);
        return index;
    }

private:
    ModelFolder& folder;
    ImportedModel& model;
    std::unordered_map<std::string, int> indices;
};

// The parser's first line of complaint, for a file it could not read at all.
std::string firstLine(const std::string& text) {
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

struct Conversion {
    const tinyobj::attrib_t& attrib;
    ImportedModel& model;
    LoadFailure& failure;
    std::unordered_map<CornerKey, std::uint32_t, CornerKeyHash> vertexOf;
    bool allHaveNormals = true;
    // Per material (index + 1, so that "none" is 0): whether every corner has a texcoord.
    std::vector<bool> allHaveTexcoords;

    // Whether the corner names a position, texture coordinate and normal the file has.
    bool checkCorner(const tinyobj::index_t& corner) {
        const std::size_t positions = attrib.vertices.size() / 3;
        const std::size_t texcoords = attrib.texcoords.size() / 2;
        const std::size_t normals = attrib.normals.size() / 3;
        if (corner.vertex_index < 0 || std::size_t(corner.vertex_index) >= positions) {
            failure.set("a face names vertex %d; the file has %zu", corner.vertex_index + 1,
                        positions);
            return false;
        }
        if (corner.texcoord_index >= 0 && std::size_t(corner.texcoord_index) >= texcoords) {
            failure.set("a face names texture coordinate %d; the file has %zu",
                        corner.texcoord_index + 1, texcoords);
            return false;
        }
        if (corner.normal_index >= 0 && std::size_t(corner.normal_index) >= normals) {
            failure.set("a face names normal %d; the file has %zu", corner.normal_index + 1,
                        normals);
            return false;
        }
        return true;
    }

    // The model's vertex for a checked corner, made the first time the corner is seen.
    bool vertexFor(const tinyobj::index_t& corner, std::uint32_t& index) {
        const CornerKey key{corner.vertex_index, corner.texcoord_index, corner.normal_index};
        const auto [found, isNew] =
            vertexOf.try_emplace(key, static_cast<std::uint32_t>(model.vertices.size()));
        index = found->second;
        if (!isNew) return true;
        if (model.vertices.size() >= importLimits::vertices) {
            failure.set("more than %llu vertices",
                        static_cast<unsigned long long>(importLimits::vertices));
            return false;
        }
        ModelVertex vertex{};
        const float* p = &attrib.vertices[3 * std::size_t(corner.vertex_index)];
        // Right-handed to left-handed: z runs away from the viewer.
        vertex.x = p[0];
        vertex.y = p[1];
        vertex.z = -p[2];
        if (corner.texcoord_index >= 0) {
            const float* t = &attrib.texcoords[2 * std::size_t(corner.texcoord_index)];
            // OBJ counts v from the picture's bottom row.
            vertex.tu = t[0];
            vertex.tv = 1.0f - t[1];
        }
        if (corner.normal_index >= 0) {
            const float* n = &attrib.normals[3 * std::size_t(corner.normal_index)];
            vertex.nx = n[0];
            vertex.ny = n[1];
            vertex.nz = -n[2];
        }
        model.vertices.push_back(vertex);
        return true;
    }

    // The parser keeps each face's count of corners in a byte; a larger face's count comes
    // from the scan of the text, the byte only checking that the two agree.
    bool addShape(const tinyobj::shape_t& shape, PartAssembly& assembly) {
        const tinyobj::mesh_t& mesh = shape.mesh;
        std::size_t first = 0;
        for (std::size_t face = 0; face < mesh.num_face_vertices.size(); ++face) {
            if (face % 65536 == 0 && endRequest::wasAsked()) return false;  // the caller says why
            std::size_t corners = mesh.num_face_vertices[face];
            if (nextLarge < faces.large.size() && faces.large[nextLarge].first == faceCount) {
                corners = faces.large[nextLarge++].second;
            }
            ++faceCount;
            if ((corners & 0xFFu) != mesh.num_face_vertices[face] ||
                first + corners > mesh.indices.size()) {
                failure.set("a face runs past the file's corners");
                return false;
            }
            int material = face < mesh.material_ids.size() ? mesh.material_ids[face] : -1;
            if (material < -1) material = -1;
            positions.clear();
            for (std::size_t k = 0; k < corners; ++k) {
                const tinyobj::index_t& corner = mesh.indices[first + k];
                if (!checkCorner(corner)) return false;
                if (corner.normal_index < 0) allHaveNormals = false;
                if (corner.texcoord_index < 0) allHaveTexcoords[std::size_t(material + 1)] = false;
                const float* p = &attrib.vertices[3 * std::size_t(corner.vertex_index)];
                positions.insert(positions.end(), p, p + 3);
            }
            triangles.clear();
            if (!cutPolygon(positions.data(), corners, budget, triangles, failure)) return false;
            for (std::size_t t = 0; t < triangles.size(); t += 3) {
                std::uint32_t a, b, c;
                if (!vertexFor(mesh.indices[first + triangles[t]], a) ||
                    !vertexFor(mesh.indices[first + triangles[t + 1]], b) ||
                    !vertexFor(mesh.indices[first + triangles[t + 2]], c))
                    return false;
                if (assembly.indexCount() + 3 > importLimits::indices) {
                    failure.set("more than %llu triangles",
                                static_cast<unsigned long long>(importLimits::indices / 3));
                    return false;
                }
                // Mirroring z turns the file's anticlockwise fronts clockwise again only
                // with the corners in reverse order.
                assembly.add(material, a, c, b);
            }
            first += corners;
        }
        if (first != mesh.indices.size()) {
            failure.set("a face runs past the file's corners");
            return false;
        }
        return true;
    }

    // The faces as the scan found them, how many have been taken, and the next large one.
    const ObjFaces& faces;
    std::uint64_t faceCount = 0;
    std::size_t nextLarge = 0;
    CutBudget budget;
    std::vector<float> positions;
    std::vector<std::uint32_t> triangles;
};

// NOTE: the parser turns a skin weight's joint number into an int unchecked, undefined for a
// large one. The program draws no skins: those lines become comments before parsing.
void dropSkinWeights(std::vector<unsigned char>& text) {
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = text[i];
        if (lineStart && (c == ' ' || c == '\t')) continue;
        if (lineStart && c == 'v' && i + 1 < text.size() && text[i + 1] == 'w') text[i] = '#';
        lineStart = c == '\n' || c == '\r';
    }
}

// The parser's own arithmetic can still overflow on numbers the scan took (hundreds of
// digits): what it made is checked too.
bool allFinite(const tinyobj::attrib_t& attrib, LoadFailure& failure) {
    const struct {
        const std::vector<tinyobj::real_t>& values;
        const char* what;
    } lists[] = {{attrib.vertices, "a position"},
                 {attrib.texcoords, "a texture coordinate"},
                 {attrib.normals, "a normal"}};
    for (const auto& list : lists) {
        for (const tinyobj::real_t value : list.values) {
            if (!std::isfinite(value)) {
                failure.set("%s that is not a finite number", list.what);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool parseObj(std::vector<unsigned char>& bytes, ModelFolder& folder, ReadModel& read,
              LoadFailure& failure) {
    read = ReadModel{};
    dropSkinWeights(bytes);
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warnings, errors;
    FolderMaterialReader materialReader(folder, failure);
    MemoryStreamBuffer buffer(bytes.data(), bytes.size());
    std::istream stream(&buffer);
    ObjFaces faces;
    if (!scanObj(bytes, faces, failure)) return false;
    // Left whole, each face is cut here: the parser's own cut takes time quadratic in a
    // face's corners.
    const bool parsed = tinyobj::LoadObj(&attrib, &shapes, &materials, &warnings, &errors, &stream,
                                         &materialReader, false, false);
    if (materialReader.failed) return false;
    if (!parsed) {
        failure.set(
            "%s", errors.empty() ? "not an OBJ file the parser reads" : firstLine(errors).c_str());
        return false;
    }

    ImportedModel& model = read.model;
    if (!allFinite(attrib, failure)) return false;
    Conversion conversion{attrib, model, failure, {}, true, {}, faces, 0, 0, {}, {}, {}};
    conversion.allHaveTexcoords.assign(materials.size() + 1, true);
    PartAssembly assembly;
    for (const tinyobj::shape_t& shape : shapes) {
        if (!conversion.addShape(shape, assembly)) return false;
    }
    if (conversion.faceCount != faces.count || conversion.nextLarge != faces.large.size()) {
        failure.set("a face runs past the file's corners");
        return false;
    }

    if (materials.size() > importLimits::materials) {
        failure.set("%zu materials; at most %llu are taken", materials.size(),
                    static_cast<unsigned long long>(importLimits::materials));
        return false;
    }
    // A material of the model for each one the faces use; faces without one (or naming one
    // the file lacks) take the default, white.
    MaterialImages images(folder, model);
    std::vector<int> materialOf;
    for (const int material : assembly.materials()) {
        if (material < 0 || std::size_t(material) >= materials.size()) {
            materialOf.push_back(-1);
            continue;
        }
        const tinyobj::material_t& authored = materials[std::size_t(material)];
        ModelMaterial made;
        for (int i = 0; i < 3; ++i) made.baseColor[i] = authored.diffuse[i];
        if (!authored.diffuse_texname.empty() &&
            conversion.allHaveTexcoords[std::size_t(material + 1)]) {
            made.baseColorTexture.image = images.indexOf(authored.diffuse_texname, failure);
            if (made.baseColorTexture.image < 0) return false;
        }
        materialOf.push_back(static_cast<int>(model.materials.size()));
        model.materials.push_back(made);
    }
    assembly.appendParts(model, materialOf);
    read.hasNormals = conversion.allHaveNormals;
    read.up = UpAxis::plusY;
    return true;
}

bool readObj(const char* path, ReadModel& read, LoadFailure& failure) {
    ModelFolder folder;
    std::vector<unsigned char> bytes;
    if (!folder.openFor(path, failure) ||
        !readWholeFile(path, importLimits::fileBytes, bytes, failure))
        return false;
    return parseObj(bytes, folder, read, failure);
}
