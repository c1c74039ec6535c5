// OBJ from our own reads: the .obj and every .mtl it names are read whole through the
// model's folder; the .obj's text parsed by our own parser in parts (import/ObjParse), into
// tinyobjloader's lists, the .mtl files by tinyobjloader.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <map>
#include <streambuf>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "import/FormatReaders.h"
#include "import/ImageReader.h"
#include "import/ModelFolder.h"
#include "import/ObjParse.h"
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

// What a material's text gives that the parser keeps no mark of.
struct MaterialGiven {
    bool roughness = false;  // Pr or map_Pr
};

bool keywordAt(const std::vector<unsigned char>& text, std::size_t at, const char* word) {
    const std::size_t length = std::strlen(word);
    if (text.size() - at <= length || std::memcmp(&text[at], word, length) != 0) return false;
    const unsigned char next = text[at + length];
    return next == ' ' || next == '\t';
}

// For each newmtl line in an MTL text, in order, what the lines after it give.
std::vector<MaterialGiven> givenOf(const std::vector<unsigned char>& text) {
    std::vector<MaterialGiven> given;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        if (keywordAt(text, at, "newmtl")) {
            given.emplace_back();
        } else if (!given.empty() && (keywordAt(text, at, "Pr") || keywordAt(text, at, "map_Pr"))) {
            given.back().roughness = true;
        }
        while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
        while (at < text.size() && (text[at] == '\n' || text[at] == '\r')) ++at;
    }
    return given;
}

// The .mtl files an .obj names, read through the model's folder. The first failure is
// kept: the model is refused with it, as a missing or forbidden material file would
// otherwise turn silently into a grey model.
class FolderMaterialReader : public tinyobj::MaterialReader {
public:
    // Keeps both references, so the folder and the failure must outlive the parse.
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
        const std::size_t before = materials->size();
        tinyobj::LoadMtl(materialIndices, materials, &stream, warnings, errors);
        // The parser keeps 0 for a roughness the file does not give, as for one of 0: which
        // materials give theirs is read from the text beside it.
        std::vector<MaterialGiven> given = givenOf(bytes);
        if (given.size() != materials->size() - before) {
            given.assign(materials->size() - before, MaterialGiven{});
            for (std::size_t i = 0; i < given.size(); ++i) {
                const tinyobj::material_t& made = (*materials)[before + i];
                given[i].roughness = made.roughness != 0 || !made.roughness_texname.empty();
            }
        }
        givens.resize(before);
        givens.insert(givens.end(), given.begin(), given.end());
        return true;
    }

    bool failed = false;
    // For each material the parser made, in its order, what its text gives.
    std::vector<MaterialGiven> givens;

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

// The model's vertex of each corner seen. Most positions are met with one texture coordinate
// and normal only: the first vertex made at each position is found by the position itself,
// in a list the files' own order keeps in cache. The others (a seam, a crease) are in one
// flat table of open addressing: a slot holds a vertex's index (its key kept beside the
// vertices, in the order they were made), and a corner looks from its hash's slot on to the
// first slot that holds its key or none. Half full at most, so a look takes a slot or two;
// doubled and filled again from the keys as they grow, which keeps the whole linear in the
// corners.
class CornerTable {
public:
    // For the file's positions (every corner's is checked against them first), with room for
    // about count vertices.
    void reserve(std::size_t count, std::size_t positions) {
        firstAt.assign(positions, empty);
        slots.assign(16, empty);
        keys.reserve(count);
    }

    // The vertex of key, or the index it is to have, with isNew.
    std::uint32_t find(const CornerKey& key, bool& isNew) {
        std::uint32_t& first = firstAt[std::size_t(key.position)];
        if (first == empty) {
            isNew = true;
            first = static_cast<std::uint32_t>(keys.size());
            keys.push_back(key);
            return first;
        }
        if (keys[first] == key) {
            isNew = false;
            return first;
        }
        const std::size_t mask = slots.size() - 1;
        for (std::size_t slot = hashOf(key) & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t held = slots[slot];
            if (held == empty) {
                isNew = true;
                const std::uint32_t index = static_cast<std::uint32_t>(keys.size());
                keys.push_back(key);
                slots[slot] = index;
                if (2 * ++others > slots.size()) grow();
                return index;
            }
            if (keys[held] == key) {
                isNew = false;
                return held;
            }
        }
    }

private:
    static constexpr std::uint32_t empty = UINT32_MAX;

    static std::size_t hashOf(const CornerKey& key) {
        std::uint64_t hash = std::uint64_t(std::uint32_t(key.position)) * 0x9E3779B97F4A7C15ull;
        hash ^= std::uint64_t(std::uint32_t(key.texcoord)) * 0xC2B2AE3D27D4EB4Full + (hash >> 29);
        hash ^= std::uint64_t(std::uint32_t(key.normal)) * 0x165667B19E3779F9ull + (hash >> 31);
        return static_cast<std::size_t>(hash ^ (hash >> 32));
    }

    // Twice the slots, filled again with every key that is not its position's first.
    void grow() {
        slots.assign(slots.size() * 2, empty);
        const std::size_t mask = slots.size() - 1;
        for (std::uint32_t index = 0; index < keys.size(); ++index) {
            if (firstAt[std::size_t(keys[index].position)] == index) continue;
            std::size_t slot = hashOf(keys[index]) & mask;
            while (slots[slot] != empty) slot = (slot + 1) & mask;
            slots[slot] = index;
        }
    }

    std::vector<std::uint32_t> firstAt;  // by position: the first vertex made there
    std::vector<std::uint32_t> slots;
    std::size_t others = 0;       // keys in slots
    std::vector<CornerKey> keys;  // of each vertex, by its index
};

// The materials' pictures, each decoded once, by file name.
class MaterialImages {
public:
    MaterialImages(ModelFolder& folder, ImportedModel& model) : folder(folder), model(model) {}

    // Index into model.images of the picture named, -1 where it is left out; false with
    // failure set where it refuses the model.
    bool indexOf(std::string name, int& image, LoadFailure& failure) {
        name = folderName(std::move(name));
        const auto known = indices.find(name);
        if (known != indices.end()) {
            image = known->second;
            return true;
        }
        ModelImage decodedImage;
        image = -1;
        switch (decoded(name, decodedImage, failure)) {
            case Had::refused:
                return false;
            case Had::leftOut:
                return true;
            case Had::yes:
                break;
        }
        image = store(name, std::move(decodedImage));
        return true;
    }

    // The material's metallic and roughness pictures (map_Pm, map_Pr, either may be missing)
    // as the one picture glTF packs them in: roughness in green, metallic in blue. A channel
    // without a picture of its own is left white, so its factor alone counts; a metallic
    // picture of another size than the roughness one is left out.
    bool packMetallicRoughness(const std::string& roughness, const std::string& metallic,
                               ModelMaterial& made, LoadFailure& failure) {
        if (roughness.empty() && metallic.empty()) return true;
        const std::string key = "\n" + folderName(roughness) + "\n" + folderName(metallic);
        const auto known = indices.find(key);
        if (known != indices.end()) {
            // The factors multiply the pictures: a map without its factor counts whole.
            if (!roughness.empty() && !isLeftOut(roughness)) made.roughness = 1.0f;
            if (!metallic.empty() && !isLeftOut(metallic) && made.metallic == 0.0f)
                made.metallic = 1.0f;
            made.metallicRoughnessTexture.image = known->second;
            return true;
        }
        ModelImage rough, metal;
        const Had hadRough =
            roughness.empty() ? Had::leftOut : decoded(folderName(roughness), rough, failure);
        if (hadRough == Had::refused) return false;
        const Had hadMetal =
            metallic.empty() ? Had::leftOut : decoded(folderName(metallic), metal, failure);
        if (hadMetal == Had::refused) return false;
        // A picture left out counts as a map not named.
        if (hadRough == Had::yes) made.roughness = 1.0f;
        if (hadMetal == Had::yes && made.metallic == 0.0f) made.metallic = 1.0f;
        if (hadRough != Had::yes && hadMetal != Had::yes) return true;
        if (!rough.pixels.empty() && !metal.pixels.empty() &&
            (rough.width != metal.width || rough.height != metal.height)) {
            metal = ModelImage{};
            made.metallic = 0.0f;
        }
        const ModelImage& shape = rough.pixels.empty() ? metal : rough;
        const std::size_t pixels = std::size_t(shape.width) * std::size_t(shape.height);
        if (!folder.takePicture(pixels * 4, "a metallic-roughness picture", failure)) return false;
        ModelImage packed;
        packed.width = shape.width;
        packed.height = shape.height;
        packed.pixels.assign(pixels * 4, 255);
        for (std::size_t i = 0; i < pixels; ++i) {
            if (!rough.pixels.empty()) packed.pixels[4 * i + 1] = rough.pixels[4 * i];
            if (!metal.pixels.empty()) packed.pixels[4 * i + 2] = metal.pixels[4 * i];
        }
        made.metallicRoughnessTexture.image = store(key, std::move(packed));
        return true;
    }

    // The material's alpha picture (map_d, grey) put into its base colour picture's alpha, or
    // into a white picture of its own where there is none; left out where the two differ in
    // size. The material is then blended.
    bool putAlpha(const std::string& alpha, ModelMaterial& made, LoadFailure& failure) {
        if (alpha.empty()) return true;
        const int base = made.baseColorTexture.image;
        const std::string key = "\n" + std::to_string(base) + "\n" + folderName(alpha);
        if (const auto known = indices.find(key); known != indices.end()) {
            made.baseColorTexture.image = known->second;
            made.alphaMode = AlphaMode::blend;
            return true;
        }
        ModelImage mask;
        const Had had = decoded(folderName(alpha), mask, failure);
        if (had != Had::yes) return had == Had::leftOut;
        ModelImage combined;
        if (base >= 0) {
            const ModelImage& picture = model.images[std::size_t(base)];
            if (picture.width != mask.width || picture.height != mask.height) return true;
            if (!folder.takePicture(picture.pixels.size(), "a picture with its alpha", failure))
                return false;
            combined.width = picture.width;
            combined.height = picture.height;
            combined.channels = picture.channels;
            combined.bottomRowFirst = picture.bottomRowFirst;
            combined.pixels = picture.pixels;
        } else {
            if (!folder.takePicture(mask.pixels.size(), "a picture with its alpha", failure))
                return false;
            combined.width = mask.width;
            combined.height = mask.height;
            combined.pixels.assign(mask.pixels.size(), 255);
        }
        for (std::size_t i = 0; i + 3 < combined.pixels.size(); i += 4)
            combined.pixels[i + 3] = mask.pixels[i];
        made.baseColorTexture.image = store(key, std::move(combined));
        made.alphaMode = AlphaMode::blend;
        return true;
    }

private:
    // Files written on Windows separate folders with '\'.
    static std::string folderName(std::string name) {
        for (char& c : name) {
            if (c == '\\') c = '/';
        }
        return name;
    }

    // Whether a picture was had: decoded, left out (missing, or bytes that are no picture,
    // said once in the model's warnings), or refused with the model (too large for it).
    enum class Had { yes, leftOut, refused };

    bool isLeftOut(const std::string& name) const { return missing.count(folderName(name)) != 0; }

    // The picture named decoded, counted against the model's allowance.
    Had decoded(const std::string& name, ModelImage& image, LoadFailure& failure) {
        if (missing.count(name) != 0) return Had::leftOut;
        std::vector<unsigned char> bytes;
        LoadFailure why;
        bool tooLarge = false;
        if (!folder.readNamed(name, bytes, why, &tooLarge)) {
            if (tooLarge) {
                failure = why;
                return Had::refused;
            }
            return leaveOut(name, why);
        }
        LoadFailure named;
        if (!decodeImage(bytes.data(), bytes.size(), image, why, folder.allowanceLeft(),
                         &tooLarge)) {
            named.set("%s: %s", name.c_str(), why.text());
            if (tooLarge) {
                failure = named;
                return Had::refused;
            }
            return leaveOut(name, named);
        }
        return folder.takePicture(image.pixels.size(), name.c_str(), failure) ? Had::yes
                                                                              : Had::refused;
    }

    Had leaveOut(const std::string& name, const LoadFailure& why) {
        LoadFailure line;
        line.set("%s; drawn without it", why.text());
        model.warnings.add(line);
        missing.insert(name);
        return Had::leftOut;
    }

    int store(const std::string& key, ModelImage image) {
        model.images.push_back(std::move(image));
        const int index = static_cast<int>(model.images.size() - 1);
        indices.emplace(key, index);
        return index;
    }

    ModelFolder& folder;
    ImportedModel& model;
    // By file name, and a picture made from two by both names, each after a line break (which
    // no file name here has).
    std::unordered_map<std::string, int> indices;
    // The pictures left out, by file name, each said once.
    std::unordered_set<std::string> missing;
};

// A vertex colour of the file, taken as linear and held to [0, 1].
std::uint16_t colourChannel(float value) {
    value = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    return static_cast<std::uint16_t>(value * 65535.0f + 0.5f);
}

struct Conversion {
    const tinyobj::attrib_t& attrib;
    ImportedModel& model;
    LoadFailure& failure;
    CornerTable vertexOf;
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
        bool isNew;
        index = vertexOf.find(key, isNew);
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
        if (withColours) {
            ModelVertexExtra extra = plainVertexExtra;
            const float* c = &attrib.colors[3 * std::size_t(corner.vertex_index)];
            for (int i = 0; i < 3; ++i) extra.colour[i] = colourChannel(c[i]);
            model.extras.push_back(extra);
        }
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
    // Every position has a colour (the parser keeps them only then).
    bool withColours = false;
};

// The parser's own arithmetic can still overflow on numbers the scan took (hundreds of
// digits): what it made is checked too.
bool allFinite(const tinyobj::attrib_t& attrib, LoadFailure& failure) {
    const struct {
        const std::vector<tinyobj::real_t>& values;
        const char* what;
    } lists[] = {{attrib.vertices, "a position"},
                 {attrib.texcoords, "a texture coordinate"},
                 {attrib.normals, "a normal"},
                 {attrib.colors, "a vertex colour"}};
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

// A number of the MTL as a factor in [0, 1]; one that is not a number is the default.
float factor(float value, float otherwise) {
    if (!std::isfinite(value)) return otherwise;
    return value < 0 ? 0.0f : value > 1 ? 1.0f : value;
}

// An MTL material in metallic-roughness terms. Its pictures only where every corner of its
// faces has texture coordinates (textured); a material without a roughness of its own takes
// one from its shininess (Ns), so that it shines about as the diffuse shading of old did.
bool materialOfMtl(const tinyobj::material_t& authored, const MaterialGiven& given, bool textured,
                   MaterialImages& images, ModelMaterial& made, LoadFailure& failure) {
    for (int i = 0; i < 3; ++i) made.baseColor[i] = authored.diffuse[i];
    made.baseColor[3] = factor(authored.dissolve, 1.0f);
    if (made.baseColor[3] < 1.0f) made.alphaMode = AlphaMode::blend;
    for (int i = 0; i < 3; ++i) {
        const float value = authored.emission[i];
        made.emissive[i] = std::isfinite(value) && value > 0 ? value : 0.0f;
    }
    made.metallic = factor(authored.metallic, 0.0f);
    if (given.roughness) {
        made.roughness = factor(authored.roughness, 1.0f);
    } else {
        const double shininess = std::isfinite(authored.shininess) && authored.shininess > 0
                                     ? double(authored.shininess)
                                     : 0.0;
        made.roughness = float(std::sqrt(2.0 / (shininess + 2.0)));
    }
    if (!textured) return true;
    const struct {
        const std::string& name;
        ModelTextureRef& ref;
    } maps[] = {
        {authored.diffuse_texname, made.baseColorTexture},
        {authored.emissive_texname, made.emissiveTexture},
        {!authored.normal_texname.empty() ? authored.normal_texname : authored.bump_texname,
         made.normalTexture},
    };
    for (const auto& map : maps) {
        if (map.name.empty()) continue;
        if (!images.indexOf(map.name, map.ref.image, failure)) return false;
    }
    // An emissive picture is multiplied by the factor, which Ke left out means 1.
    if (made.emissiveTexture.image >= 0 && made.emissive[0] == 0 && made.emissive[1] == 0 &&
        made.emissive[2] == 0) {
        made.emissive[0] = made.emissive[1] = made.emissive[2] = 1.0f;
    }
    const tinyobj::texture_option_t& bumpOption =
        !authored.normal_texname.empty() ? authored.normal_texopt : authored.bump_texopt;
    if (made.normalTexture.image >= 0 && std::isfinite(bumpOption.bump_multiplier))
        made.normalScale = bumpOption.bump_multiplier;
    return images.packMetallicRoughness(authored.roughness_texname, authored.metallic_texname, made,
                                        failure) &&
           images.putAlpha(authored.alpha_texname, made, failure);
}

}  // namespace

bool parseObj(std::vector<unsigned char>& bytes, ModelFolder& folder, ReadModel& read,
              LoadFailure& failure) {
    read = ReadModel{};
    dropSkinWeights(bytes);
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    FolderMaterialReader materialReader(folder, failure);
    ObjFaces faces;
    if (!scanObj(bytes, faces, failure)) return false;
    // Left whole, each face is cut here: the parser's own cut takes time quadratic in a
    // face's corners.
    ObjParseInput input;
    input.text = bytes.data();
    input.size = bytes.size();
    input.materials = &materialReader;
    input.allowance = folder.allowanceLeft();
    LoadFailure why;
    const bool parsed = parseObjText(input, attrib, shapes, materials, why);
    if (materialReader.failed) return false;
    if (!parsed) {
        failure = why;
        return false;
    }
    // The text is not read again: its storage goes before the model's is made.
    std::vector<unsigned char>().swap(bytes);

    ImportedModel& model = read.model;
    if (!allFinite(attrib, failure)) return false;
    Conversion conversion{attrib, model, failure, {}, true, {}, faces, 0, 0, {}, {}, {}};
    conversion.allHaveTexcoords.assign(materials.size() + 1, true);
    conversion.vertexOf.reserve(attrib.vertices.size() / 3, attrib.vertices.size() / 3);
    conversion.withColours =
        !attrib.colors.empty() && attrib.colors.size() == attrib.vertices.size();
    model.extraKinds.colours = conversion.withColours;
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
        const MaterialGiven given = std::size_t(material) < materialReader.givens.size()
                                        ? materialReader.givens[std::size_t(material)]
                                        : MaterialGiven{};
        ModelMaterial made;
        if (!materialOfMtl(authored, given, conversion.allHaveTexcoords[std::size_t(material + 1)],
                           images, made, failure))
            return false;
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
    if (!parseObj(bytes, folder, read, failure)) return false;
    read.model.namedFiles = folder.namedFiles();
    return true;
}
