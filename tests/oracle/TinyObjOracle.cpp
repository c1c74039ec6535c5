// The OBJ text read by tinyobjloader and by our parser, and every list they fill compared.
#include "tests/oracle/TinyObjOracle.h"

#include <cstring>
#include <map>
#include <sstream>
#include <vector>

#include "import/ObjParse.h"
#include "import/ObjScan.h"
#include "platform/LoadFailure.h"

namespace oracle {

namespace {

// Material files as names only: each file not starting with 'x' reads as one material of
// its own name, so that usemtl lines find some; every file asked for is kept in order.
class NamedMaterials : public tinyobj::MaterialReader {
public:
    // Both parsers get this same reader, so a difference in material ids comes from the parsing
    // and not from the materials. The two string parameters are left unnamed and untouched, so a
    // refusal shows only in the return value.
    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* indices, std::string*, std::string*) override {
        // Recorded before the refusal below, so files that are turned down also count when the two
        // lists of requests are compared.
        asked.push_back(name);
        if (!name.empty() && name[0] == 'x') return false;
        // Value-initialised: the library leaves its texture options unset until it reads a file.
        tinyobj::material_t material{};
        // The index is the list's size before the push, so it points at the entry about to be
        // added: the first accepted file gets 0, the second 1. A name asked for twice adds a
        // second material and moves the name to the later index.
        material.name = name;
        (*indices)[name] = static_cast<int>(materials->size());
        materials->push_back(material);
        return true;
    }
    std::vector<std::string> asked;
};

// Comparing bytes rather than values makes 0.0 differ from -0.0, and lets a NaN match a NaN of the
// same bits. T must be a plain type without padding. The empty test keeps a possibly null data()
// away from memcmp.
template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Compared member by member, so any padding in index_t has no say. Order matters: the same corners
// in another order are a difference.
bool sameIndices(const std::vector<tinyobj::index_t>& a, const std::vector<tinyobj::index_t>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].vertex_index != b[i].vertex_index || a[i].normal_index != b[i].normal_index ||
            a[i].texcoord_index != b[i].texcoord_index)
            return false;
    }
    return true;
}

// Where two lists of floats first differ, with both values' bits.
std::string floatDifference(const char* what, const std::vector<float>& a,
                            const std::vector<float>& b) {
    std::ostringstream out;
    out << what << ": tinyobjloader has " << a.size() << ", ours " << b.size();
    // Only the length both lists share is walked. When one list is the start of the other, no
    // value is named and the two sizes alone tell the difference.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) {
            out << "; value " << i << " is " << a[i] << " against " << b[i];
            break;
        }
    }
    return out.str();
}

// Returns the first difference found, or an empty string when the shapes agree, which the caller
// takes as the sign to go on.
std::string shapeDifference(std::size_t at, const tinyobj::shape_t& a, const tinyobj::shape_t& b) {
    const std::string shape = "shape " + std::to_string(at) + " ";
    if (a.name != b.name) return shape + "named \"" + a.name + "\" against \"" + b.name + "\"";
    if (!sameIndices(a.mesh.indices, b.mesh.indices)) return shape + "face corners";
    if (!sameBits(a.mesh.num_face_vertices, b.mesh.num_face_vertices))
        return shape + "corners of each face";
    if (!sameBits(a.mesh.material_ids, b.mesh.material_ids)) return shape + "face materials";
    if (!sameBits(a.mesh.smoothing_group_ids, b.mesh.smoothing_group_ids))
        return shape + "smoothing groups";
    if (!sameIndices(a.lines.indices, b.lines.indices)) return shape + "line corners";
    if (!sameBits(a.lines.num_line_vertices, b.lines.num_line_vertices))
        return shape + "corners of each line";
    if (!sameIndices(a.points.indices, b.points.indices)) return shape + "points";
    return {};
}

}  // namespace

bool compareWithTinyObj(std::string_view text, std::size_t parts, std::string& difference) {
    difference.clear();
    // A copy of its own, since dropSkinWeights changes the bytes in place. Both parsers then read
    // this prepared copy and never the caller's text.
    std::vector<unsigned char> bytes(text.begin(), text.end());
    dropSkinWeights(bytes);
    ObjFaces faces;
    LoadFailure scanFailure;
    if (!scanObj(bytes, faces, scanFailure)) return false;

    tinyobj::attrib_t expected;
    std::vector<tinyobj::shape_t> expectedShapes;
    std::vector<tinyobj::material_t> expectedMaterials;
    NamedMaterials expectedFiles;
    std::string warnings, errors;
    std::istringstream stream(std::string(bytes.begin(), bytes.end()));
    // The two false arguments turn off triangulation and the default vertex colours, so polygons
    // keep all their corners and colours missing from the text are not filled in.
    const bool expectedTaken =
        tinyobj::LoadObj(&expected, &expectedShapes, &expectedMaterials, &warnings, &errors,
                         &stream, &expectedFiles, false, false);

    tinyobj::attrib_t got;
    std::vector<tinyobj::shape_t> gotShapes;
    std::vector<tinyobj::material_t> gotMaterials;
    NamedMaterials gotFiles;
    ObjParseInput input;
    // The input only points into bytes, which therefore has to stay alive and unresized until
    // parseObjText returns.
    input.text = bytes.data();
    input.size = bytes.size();
    input.materials = &gotFiles;
    input.allowance = std::uint64_t{1} << 40;
    input.parts = parts;
    LoadFailure failure;
    const bool taken = parseObjText(input, got, gotShapes, gotMaterials, failure);

    // Checked before any list, since what a refused parse leaves behind is not meant to be
    // compared.
    if (taken != expectedTaken) {
        difference = std::string("tinyobjloader ") + (expectedTaken ? "takes" : "refuses") +
                     " the text, ours " + (taken ? "takes" : "refuses") + " it: " + failure.text() +
                     " / " + errors;
        return true;
    }
    // Both refuse from here on. The wording of the two reasons may differ; ours just has to be
    // there.
    if (!taken) {
        if (failure.empty()) difference = "ours refuses the text without a reason";
        return true;
    }
    if (expectedFiles.asked != gotFiles.asked) {
        difference = "the material files asked for";
        return true;
    }
    // The members are references, so the table copies no list.
    const struct {
        const char* what;
        const std::vector<float>& a;
        const std::vector<float>& b;
    } lists[] = {{"positions", expected.vertices, got.vertices},
                 {"normals", expected.normals, got.normals},
                 {"texture coordinates", expected.texcoords, got.texcoords},
                 {"colours", expected.colors, got.colors},
                 {"weights", expected.vertex_weights, got.vertex_weights},
                 {"texture w", expected.texcoord_ws, got.texcoord_ws}};
    for (const auto& list : lists) {
        if (!sameBits(list.a, list.b)) {
            difference = floatDifference(list.what, list.a, list.b);
            return true;
        }
    }
    // Has to come before the loop below, which indexes both lists by the size of ours.
    if (expectedShapes.size() != gotShapes.size()) {
        difference = "tinyobjloader makes " + std::to_string(expectedShapes.size()) +
                     " shapes, ours " + std::to_string(gotShapes.size());
        return true;
    }
    // Each pass overwrites difference, so it is empty after the last shape only if every shape
    // agreed.
    for (std::size_t i = 0; i < gotShapes.size(); ++i) {
        difference = shapeDifference(i, expectedShapes[i], gotShapes[i]);
        if (!difference.empty()) return true;
    }
    // True says that the text was compared, not that the parsers agree: the caller must look at
    // difference for that.
    return true;
}

}  // namespace oracle
