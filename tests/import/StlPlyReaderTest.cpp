// The program's own STL and PLY readers through the whole import: every form of each file
// gives the same model in the program's frame, shared corners stored once, facet normals
// taken only where they are sound, PLY's colours made linear and its vertices alone a cloud
// of points; and files that lie about their size refused in one line before anything is made.
// Also the normals of any format that are zero or no number, made again.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "import/FormatReaders.h"
#include "import/ModelFinish.h"
#include "import/ModelImport.h"
#include "platform/LoadFailure.h"
#include "tests/import/ModelFixtures.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/VertexGeometry.h"

namespace {

using namespace model_fixtures;
using testing_support::caseName;
using testing_support::cross;
using testing_support::dot;
using testing_support::normal;
using testing_support::position;
using testing_support::PrintTo;
using testing_support::V;
namespace fs = std::filesystem;

// --- STL ---------------------------------------------------------------------------------

struct Facet {
    float normal[3];
    float corners[3][3];
};

// The box from -1 to 1, its triangles anticlockwise from outside as STL has them, each with
// its outward normal.
std::vector<Facet> boxFacets() {
    const float p[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                           {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    // Each face as a quad, anticlockwise from outside, with its normal.
    const struct {
        int corners[4];
        float normal[3];
    } faces[6] = {{{0, 3, 2, 1}, {0, 0, -1}}, {{4, 5, 6, 7}, {0, 0, 1}},
                  {{0, 1, 5, 4}, {0, -1, 0}}, {{3, 7, 6, 2}, {0, 1, 0}},
                  {{0, 4, 7, 3}, {-1, 0, 0}}, {{1, 2, 6, 5}, {1, 0, 0}}};
    std::vector<Facet> facets;
    for (const auto& face : faces) {
        const int quads[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& q : quads) {
            Facet f{};
            std::memcpy(f.normal, face.normal, sizeof f.normal);
            for (int c = 0; c < 3; ++c) std::memcpy(f.corners[c], p[face.corners[q[c]]], 12);
            facets.push_back(f);
        }
    }
    return facets;
}

void putFloat(std::string& out, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>(bits >> (8 * b)));
}

// The binary form: header, count (the facets' own unless told), 50 bytes a facet.
std::string binaryStl(const std::vector<Facet>& facets, const std::string& header = "binary",
                      long long count = -1) {
    std::string out = header;
    out.resize(80, ' ');
    const std::uint32_t n =
        count < 0 ? static_cast<std::uint32_t>(facets.size()) : static_cast<std::uint32_t>(count);
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>(n >> (8 * b)));
    for (const Facet& f : facets) {
        for (const float v : f.normal) putFloat(out, v);
        for (const auto& corner : f.corners) {
            for (const float v : corner) putFloat(out, v);
        }
        out += std::string(2, '\0');
    }
    return out;
}

std::string asciiStl(const std::vector<Facet>& facets) {
    std::string out = "solid box\n";
    char line[160];
    for (const Facet& f : facets) {
        std::snprintf(line, sizeof line, "  facet normal %g %g %g\n    outer loop\n", f.normal[0],
                      f.normal[1], f.normal[2]);
        out += line;
        for (const auto& c : f.corners) {
            std::snprintf(line, sizeof line, "      vertex %g %g %g\n", c[0], c[1], c[2]);
            out += line;
        }
        out += "    endloop\n  endfacet\n";
    }
    return out + "endsolid box\n";
}

std::vector<Facet> withNormals(std::vector<Facet> facets, float x, float y, float z) {
    for (Facet& f : facets) f.normal[0] = x, f.normal[1] = y, f.normal[2] = z;
    return facets;
}

std::vector<Facet> turnedInward(std::vector<Facet> facets) {
    for (Facet& f : facets) {
        for (float& v : f.normal) v = -v;
    }
    return facets;
}

// Every triangle faces out of the box's centre, and every vertex's normal is its face's.
void expectBoxFlatAndFacingOut(const ImportedModel& model) {
    ASSERT_EQ(model.indices.size(), 36u);
    for (std::size_t t = 0; t < model.indices.size(); t += 3) {
        const ModelVertex& a = model.vertices[model.indices[t]];
        const ModelVertex& b = model.vertices[model.indices[t + 1]];
        const ModelVertex& c = model.vertices[model.indices[t + 2]];
        const V face = cross(position(b) - position(a), position(c) - position(a));
        const V centre{a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z};
        EXPECT_GT(dot(face, centre), 0.0) << "triangle " << t / 3;
        const double length = std::sqrt(dot(face, face));
        for (const ModelVertex* v : {&a, &b, &c}) {
            EXPECT_NEAR(dot(normal(*v), face) / length, 1.0, 1e-5) << "triangle " << t / 3;
        }
    }
}

struct StlCase {
    const char* name;
    std::string bytes;
};

class StlForms : public testing::TestWithParam<StlCase> {};

// Eight corners of three faces each: welded to one vertex a corner and face, 24 in all.
TEST_P(StlForms, GiveTheBoxWeldedFlatAndFacingOutInTheProgramsFrame) {
    ScratchDir dir("torvex-stl");
    const fs::path path = dir.path() / "box.stl";
    writeText(path, GetParam().bytes);
    ReadModel read;
    LoadFailure failure;
    ASSERT_TRUE(readStl(path.c_str(), read, failure)) << failure.text();
    EXPECT_TRUE(read.hasNormals);
    EXPECT_EQ(read.up, UpAxis::plusY);
    EXPECT_EQ(read.model.vertices.size(), 24u);
    ASSERT_EQ(read.model.parts.size(), 1u);
    EXPECT_EQ(read.model.parts[0].indexCount, 36u);
    expectBoxFlatAndFacingOut(read.model);
    // The file's +z is the program's -z: the face whose file normal is +z faces -z here.
    bool sawFront = false;
    for (const ModelVertex& v : read.model.vertices)
        sawFront = sawFront || (v.nz == -1.0f && v.z == -1.0f);
    EXPECT_TRUE(sawFront);

    ImportedModel model;
    ASSERT_TRUE(importModel(path.c_str(), ImportOptions{}, model, failure)) << failure.text();
    expectBoxFlatAndFacingOut(model);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StlForms,
    testing::Values(
        StlCase{"Binary", binaryStl(boxFacets())}, StlCase{"Ascii", asciiStl(boxFacets())},
        // Binary files often open with the word; their count fitting their size says binary.
        StlCase{"BinaryStartingWithSolid", binaryStl(boxFacets(), "solid box exported")},
        StlCase{"AsciiWithCrLf",
                [] {
                    std::string text;
                    for (const char c : asciiStl(boxFacets())) {
                        if (c == '\n') text += '\r';
                        text += c;
                    }
                    return text;
                }()},
        StlCase{"AsciiWithAUtf8Name", "solid bo\xc3\xaete\n" + asciiStl(boxFacets()).substr(10)},
        // Normals against the corners' winding: the winding decides what is culled, so it wins.
        StlCase{"NormalsAgainstTheWinding", binaryStl(turnedInward(boxFacets()))},
        // Bytes after the triangles, as some exporters pad.
        StlCase{"BinaryPadded", binaryStl(boxFacets()) + std::string(7, '\0')}),
    caseName);

// Older exporters write zero normals (or nothing that is a number): the corners are shared by
// position and the normals made across them with the crease, so a box keeps its edges.
class StlWithoutNormals : public testing::TestWithParam<StlCase> {};

TEST_P(StlWithoutNormals, SharesCornersAndTheCreaseKeepsTheBoxsEdges) {
    ScratchDir dir("torvex-stl");
    const fs::path path = dir.path() / "box.stl";
    writeText(path, GetParam().bytes);
    ReadModel read;
    LoadFailure failure;
    ASSERT_TRUE(readStl(path.c_str(), read, failure)) << failure.text();
    EXPECT_EQ(read.model.vertices.size(), 8u);
    for (const ModelVertex& v : read.model.vertices)
        EXPECT_EQ(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz, 0.0f);
    ImportedModel model;
    ASSERT_TRUE(importModel(path.c_str(), ImportOptions{}, model, failure)) << failure.text();
    expectBoxFlatAndFacingOut(model);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StlWithoutNormals,
    testing::Values(StlCase{"ZeroNormals", binaryStl(withNormals(boxFacets(), 0, 0, 0))},
                    StlCase{"NaNNormals", binaryStl(withNormals(boxFacets(), NAN, 0, 0))},
                    StlCase{"AsciiZeroNormals", asciiStl(withNormals(boxFacets(), 0, 0, 0))}),
    caseName);

// Two facets meeting at a shallow fold, without normals: where they meet the surface is
// smooth, one normal between the two faces', as a curved scan should look.
TEST(StlWithoutNormals, AShallowFoldIsSmoothWhereItsFacetsMeet) {
    // A roof over z = 0, its ridge along y, each side 10 degrees from level.
    const float rise = std::tan(10.0f * 3.14159265f / 180.0f);
    std::vector<Facet> facets = {
        {{0, 0, 0}, {{-1, -1, 0}, {0, -1, rise}, {0, 1, rise}}},
        {{0, 0, 0}, {{-1, -1, 0}, {0, 1, rise}, {-1, 1, 0}}},
        {{0, 0, 0}, {{0, -1, rise}, {1, -1, 0}, {1, 1, 0}}},
        {{0, 0, 0}, {{0, -1, rise}, {1, 1, 0}, {0, 1, rise}}},
    };
    ScratchDir dir("torvex-stl");
    const fs::path path = dir.path() / "fold.stl";
    writeText(path, binaryStl(facets));
    ImportedModel model;
    LoadFailure failure;
    ASSERT_TRUE(importModel(path.c_str(), ImportOptions{}, model, failure)) << failure.text();
    bool sawRidge = false;
    for (const ModelVertex& v : model.vertices) {
        if (std::abs(v.x) > 1e-5f) continue;
        sawRidge = true;
        // On the ridge the normal lies between the two sides' (each leans 0.17 in x).
        EXPECT_LT(std::abs(v.nx), 0.1f) << v.y;
        EXPECT_NEAR(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz, 1.0f, 1e-4f);
    }
    EXPECT_TRUE(sawRidge);
}

// A flat grid large enough to be welded on several threads: every corner on one plane with
// one normal, so each grid point is one vertex, numbered in the order the corners first use
// it, and every triangle's corners are the file's, in reverse order.
TEST(StlWeld, OnSeveralThreadsStoresEachSharedCornerOnceInTheOrderFirstUsed) {
    constexpr int side = 300;  // 180,000 triangles
    std::vector<Facet> facets;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float a[3] = {float(x), float(y), 0}, b[3] = {float(x + 1), float(y), 0},
                        c[3] = {float(x + 1), float(y + 1), 0}, d[3] = {float(x), float(y + 1), 0};
            Facet lower{{0, 0, 1}, {}}, upper{{0, 0, 1}, {}};
            std::memcpy(lower.corners[0], a, 12), std::memcpy(lower.corners[1], b, 12),
                std::memcpy(lower.corners[2], c, 12);
            std::memcpy(upper.corners[0], a, 12), std::memcpy(upper.corners[1], c, 12),
                std::memcpy(upper.corners[2], d, 12);
            facets.push_back(lower);
            facets.push_back(upper);
        }
    }
    ScratchDir dir("torvex-stl-weld");
    const fs::path path = dir.path() / "grid.stl";
    writeText(path, binaryStl(facets));
    ReadModel read;
    LoadFailure failure;
    ASSERT_TRUE(readStl(path.c_str(), read, failure)) << failure.text();
    const ImportedModel& model = read.model;
    EXPECT_EQ(model.vertices.size(), std::size_t{(side + 1) * (side + 1)});
    ASSERT_EQ(model.indices.size(), 3 * facets.size());
    std::uint32_t nextNew = 0;
    for (std::size_t t = 0; t < facets.size(); ++t) {
        const std::uint32_t* corners = &model.indices[3 * t];
        // The file's a, b, c drawn as a, c, b.
        const int fileCorner[3] = {0, 2, 1};
        for (int k = 0; k < 3; ++k) {
            ASSERT_LT(corners[k], model.vertices.size());
            const ModelVertex& v = model.vertices[corners[k]];
            const float* expected = facets[t].corners[fileCorner[k]];
            ASSERT_EQ(v.x, expected[0]) << "triangle " << t;
            ASSERT_EQ(v.y, expected[1]) << "triangle " << t;
            ASSERT_EQ(v.z, -expected[2] + 0.0f) << "triangle " << t;
            ASSERT_EQ(v.nz, -1.0f);
        }
        // Numbered in the order of first use, in the file's corner order.
        for (const int k : {0, 2, 1}) {
            ASSERT_LE(corners[k], nextNew) << "triangle " << t;
            if (corners[k] == nextNew) ++nextNew;
        }
    }
    EXPECT_EQ(nextNew, model.vertices.size());
}

struct RefusedFile {
    const char* name;
    const char* file;
    std::string bytes;
    const char* reason;
};

class Refused : public testing::TestWithParam<RefusedFile> {};

TEST_P(Refused, SaysWhyInOneLineAndLeavesNothing) {
    ScratchDir dir("torvex-stl-ply-refused");
    const fs::path path = dir.path() / GetParam().file;
    writeText(path, GetParam().bytes);
    ImportedModel model;
    LoadFailure failure;
    EXPECT_FALSE(importModel(path.c_str(), ImportOptions{}, model, failure));
    EXPECT_STREQ(failure.text(), GetParam().reason);
    EXPECT_TRUE(model.vertices.empty() && model.indices.empty() && model.parts.empty());
}

std::vector<Facet> withNaNCorner(std::vector<Facet> facets) {
    facets[2].corners[1][1] = NAN;
    return facets;
}

const std::string binaryBox = binaryStl(boxFacets());

INSTANTIATE_TEST_SUITE_P(
    Stl, Refused,
    testing::Values(
        RefusedFile{"Truncated", "cut.stl", binaryBox.substr(0, 600),
                    "a binary STL of 12 triangles takes 684 bytes; the file has 600"},
        RefusedFile{"CountLying", "lying.stl", binaryStl(boxFacets(), "binary", 13),
                    "a binary STL of 13 triangles takes 734 bytes; the file has 684"},
        // Refused for its size before anything is made for four thousand million triangles.
        RefusedFile{"HugeCount", "huge.stl", binaryStl(boxFacets(), "binary", 0xffffffffLL),
                    "a binary STL of 4294967295 triangles takes 214748364834 bytes; the file "
                    "has 684"},
        RefusedFile{"NoTriangles", "empty.stl", binaryStl({}), "no triangles"},
        RefusedFile{"TooShort", "short.stl", "abc",
                    "3 bytes: too short for a binary STL, and not an ASCII one"},
        RefusedFile{"NaNCorner", "nan.stl", binaryStl(withNaNCorner(boxFacets())),
                    "triangle 3 has a corner that is not a finite number"},
        RefusedFile{"AsciiNaNCorner", "nan-ascii.stl", asciiStl(withNaNCorner(boxFacets())),
                    "triangle 3 has a corner that is not a finite number"},
        RefusedFile{"AsciiCutShort", "cut-ascii.stl", asciiStl(boxFacets()).substr(0, 300),
                    "line 18: \"ve\" where \"vertex\" belongs"},
        RefusedFile{"AsciiEndsInsideASolid", "open.stl",
                    "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                    "vertex 0 1 0\nendloop\nendfacet\n",
                    "line 9: the file ends inside a solid"},
        RefusedFile{"AsciiBadNumber", "bad.stl",
                    "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 zero\n",
                    "line 4: a coordinate that is not a number"}),
    caseName);

// --- PLY ---------------------------------------------------------------------------------

// A PLY as its header declares it: elements of typed properties, and their rows of values
// (a list property's row entry is its count, then its entries).
struct PlyProperty {
    std::string type;       // "float", "uchar", ...
    std::string countType;  // a list's; empty for a scalar
    std::string name;
};
struct PlyElement {
    std::string name;
    std::vector<PlyProperty> properties;
    std::vector<std::vector<double>> rows;
    long long declaredCount = -1;  // the header's count, where it lies
};

void putValue(std::string& out, const std::string& type, double value, bool bigEndian) {
    unsigned char raw[8];
    std::size_t size = 0;
    const auto store = [&](auto v) {
        std::memcpy(raw, &v, sizeof v);
        size = sizeof v;
    };
    if (type == "char") store(static_cast<std::int8_t>(value));
    if (type == "uchar") store(static_cast<std::uint8_t>(value));
    if (type == "short") store(static_cast<std::int16_t>(value));
    if (type == "ushort") store(static_cast<std::uint16_t>(value));
    if (type == "int") store(static_cast<std::int32_t>(value));
    if (type == "uint") store(static_cast<std::uint32_t>(value));
    if (type == "float") store(static_cast<float>(value));
    if (type == "double") store(value);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(static_cast<char>(bigEndian ? raw[size - 1 - i] : raw[i]));
    }
}

std::string plyFile(const std::vector<PlyElement>& elements, const std::string& encoding) {
    std::string out = "ply\nformat " + encoding + " 1.0\ncomment made by the tests\n";
    for (const PlyElement& e : elements) {
        out += "element " + e.name + " " +
               std::to_string(e.declaredCount >= 0 ? e.declaredCount : (long long)e.rows.size()) +
               "\n";
        for (const PlyProperty& p : e.properties) {
            out += p.countType.empty()
                       ? "property " + p.type + " " + p.name + "\n"
                       : "property list " + p.countType + " " + p.type + " " + p.name + "\n";
        }
    }
    out += "end_header\n";
    const bool ascii = encoding == "ascii";
    const bool big = encoding == "binary_big_endian";
    for (const PlyElement& e : elements) {
        for (const std::vector<double>& row : e.rows) {
            std::size_t at = 0;
            std::string line;
            for (const PlyProperty& p : e.properties) {
                const auto put = [&](const std::string& type, double v) {
                    if (ascii) {
                        char text[40];
                        std::snprintf(text, sizeof text, "%.9g ", v);
                        line += text;
                    } else {
                        putValue(out, type, v, big);
                    }
                };
                if (p.countType.empty()) {
                    put(p.type, row[at++]);
                    continue;
                }
                // A count may say more entries than the row has, as a lying file does.
                const std::size_t count = static_cast<std::size_t>(row[at]);
                put(p.countType, row[at++]);
                for (std::size_t k = 0; k < count && at < row.size(); ++k) put(p.type, row[at++]);
            }
            if (ascii) out += line + "\n";
        }
    }
    return out;
}

const std::vector<PlyProperty> xyz = {{"float", "", "x"}, {"float", "", "y"}, {"float", "", "z"}};

PlyElement boxVertices() {
    PlyElement e{"vertex", xyz, {}};
    for (int i = 0; i < 8; ++i) {
        e.rows.push_back({(i & 1) ? 1.0 : -1.0, (i & 2) ? 1.0 : -1.0, (i & 4) ? 1.0 : -1.0});
    }
    return e;
}

// Quads anticlockwise from outside, with an int list count to show any count type is read.
PlyElement boxFaces(const std::string& countType = "uchar") {
    PlyElement e{"face", {{"int", countType, "vertex_indices"}}, {}};
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads)
        e.rows.push_back({4, double(q[0]), double(q[1]), double(q[2]), double(q[3])});
    return e;
}

// An element no reader knows, with a list in it, to be stepped over in every encoding.
PlyElement unknownElement() {
    return {"material",
            {{"uchar", "", "kind"}, {"float", "uint", "weights"}, {"double", "", "shine"}},
            {{1, 2, 0.5, 0.25, 7}, {2, 0, 9}, {3, 3, 1, 2, 3, 1e10}}};
}

ImportedModel importedOrFail(const fs::path& path) {
    ImportedModel model;
    LoadFailure failure;
    EXPECT_TRUE(importModel(path.c_str(), ImportOptions{}, model, failure)) << failure.text();
    return model;
}

struct PlyCase {
    const char* name;
    std::vector<PlyElement> elements;
};

class PlyEncodings : public testing::TestWithParam<PlyCase> {};

// The same box in ASCII and in binary of either byte order, with whatever else the file
// holds around it, gives the same model, facing out once its normals are made.
TEST_P(PlyEncodings, GiveTheSameBoxFacingOut) {
    ScratchDir dir("torvex-ply");
    ImportedModel first;
    for (const char* encoding : {"ascii", "binary_little_endian", "binary_big_endian"}) {
        SCOPED_TRACE(encoding);
        const fs::path path = dir.path() / (std::string(encoding) + ".ply");
        writeText(path, plyFile(GetParam().elements, encoding));
        ReadModel read;
        LoadFailure failure;
        ASSERT_TRUE(readPly(path.c_str(), read, failure)) << failure.text();
        EXPECT_FALSE(read.hasNormals);
        ASSERT_EQ(read.model.vertices.size(), 8u);
        ASSERT_EQ(read.model.indices.size(), 36u);
        ASSERT_EQ(read.model.parts.size(), 1u);
        EXPECT_EQ(read.model.parts[0].primitive, PrimitiveKind::triangles);
        const ImportedModel model = importedOrFail(path);
        expectBoxFlatAndFacingOut(model);
        if (first.vertices.empty()) {
            first = importedOrFail(path);
            continue;
        }
        ASSERT_EQ(model.vertices.size(), first.vertices.size());
        EXPECT_EQ(0, std::memcmp(model.vertices.data(), first.vertices.data(),
                                 model.vertices.size() * sizeof(ModelVertex)));
        EXPECT_TRUE(std::equal(model.indices.begin(), model.indices.end(), first.indices.begin()));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PlyEncodings,
                         testing::Values(PlyCase{"Plain", {boxVertices(), boxFaces()}},
                                         PlyCase{"IntListCount", {boxVertices(), boxFaces("int")}},
                                         PlyCase{"UnknownElementsAround",
                                                 {unknownElement(), boxVertices(), unknownElement(),
                                                  boxFaces(), unknownElement()}},
                                         // Faces written before the vertices they name.
                                         PlyCase{"FacesFirst",
                                                 {boxFaces("ushort"), boxVertices()}}),
                         caseName);

struct ColourCase {
    const char* name;
    std::vector<PlyProperty> properties;
    std::vector<double> values;  // after x y z
    std::uint16_t expected[4];
};

class PlyColourChannels : public testing::TestWithParam<ColourCase> {};

// PLY's colours are display values: made linear, alpha as it is.
TEST_P(PlyColourChannels, AreMadeLinear) {
    const ColourCase& c = GetParam();
    PlyElement vertices{"vertex", xyz, {}};
    vertices.properties.insert(vertices.properties.end(), c.properties.begin(), c.properties.end());
    const double corners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (const auto& p : corners) {
        std::vector<double> row(p, p + 3);
        row.insert(row.end(), c.values.begin(), c.values.end());
        vertices.rows.push_back(row);
    }
    const PlyElement face{"face", {{"uint", "uchar", "vertex_index"}}, {{3, 0, 1, 2}}};
    ScratchDir dir("torvex-ply-colours");
    for (const char* encoding : {"ascii", "binary_big_endian"}) {
        SCOPED_TRACE(encoding);
        const fs::path path = dir.path() / "c.ply";
        writeText(path, plyFile({vertices, face}, encoding));
        const ImportedModel model = importedOrFail(path);
        ASSERT_TRUE(model.extraKinds.colours);
        ASSERT_EQ(model.extras.size(), model.vertices.size());
        for (const ModelVertexExtra& extra : model.extras) {
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(extra.colour[k], c.expected[k], 1) << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlyColourChannels,
    testing::Values(
        // 128 of 255 is 0.2159 in linear light, a half 0.2140.
        ColourCase{"Uchar",
                   {{"uchar", "", "red"}, {"uchar", "", "green"}, {"uchar", "", "blue"}},
                   {255, 128, 0},
                   {65535, 14146, 0, 65535}},
        ColourCase{"UcharWithAlpha",
                   {{"uchar", "", "red"},
                    {"uchar", "", "green"},
                    {"uchar", "", "blue"},
                    {"uchar", "", "alpha"}},
                   {0, 255, 128, 51},
                   {0, 65535, 14146, 13107}},
        ColourCase{"Float",
                   {{"float", "", "red"}, {"float", "", "green"}, {"float", "", "blue"}},
                   {0.5, 1.0, 2.0},
                   {14027, 65535, 65535, 65535}}),
    caseName);

// Vertices and no faces: a cloud of points, each vertex one point, through the finish.
TEST(PlyPointCloud, IsAPartOfPointsThatTheFinishKeeps) {
    PlyElement vertices{"vertex", xyz, {{0, 0, 0}, {1, 2, 3}, {-1, 0.5, 2}, {4, 4, 4}}};
    vertices.properties.push_back({"float", "", "nx"});
    vertices.properties.push_back({"float", "", "ny"});
    vertices.properties.push_back({"float", "", "nz"});
    for (auto& row : vertices.rows) row.insert(row.end(), {0, 0, 1});
    ScratchDir dir("torvex-ply-points");
    for (const bool withFaceElement : {false, true}) {
        SCOPED_TRACE(withFaceElement ? "an empty face element" : "no face element");
        const fs::path path = dir.path() / "cloud.ply";
        std::vector<PlyElement> elements = {vertices, unknownElement()};
        if (withFaceElement) elements.push_back({"face", {{"int", "uchar", "vertex_indices"}}, {}});
        writeText(path, plyFile(elements, "binary_little_endian"));
        const ImportedModel model = importedOrFail(path);
        ASSERT_EQ(model.parts.size(), 1u);
        EXPECT_EQ(model.parts[0].primitive, PrimitiveKind::points);
        ASSERT_EQ(model.parts[0].indexCount, 4u);
        ASSERT_EQ(model.vertices.size(), 4u);
        for (std::uint32_t i = 0; i < 4; ++i) {
            const ModelVertex& v = model.vertices[model.indices[i]];
            EXPECT_EQ(v.x, float(vertices.rows[i][0]));
            EXPECT_EQ(v.y, float(vertices.rows[i][1]));
            EXPECT_EQ(v.z, -float(vertices.rows[i][2]));
            EXPECT_EQ(v.nz, -1.0f);
        }
    }
}

PlyElement trianglesNaming(int vertex) {
    return {
        "face", {{"int", "uchar", "vertex_indices"}}, {{3, 0, 1, 2}, {3, 0, 2, double(vertex)}}};
}

INSTANTIATE_TEST_SUITE_P(
    Ply, Refused,
    testing::Values(
        RefusedFile{
            "VertexCountLying", "lying.ply",
            plyFile({PlyElement{"vertex", xyz, boxVertices().rows, 100000000}, boxFaces()},
                    "binary_little_endian"),
            "the file is cut short, or its header lies: it says 100000000 vertex items, more "
            "than the 198 bytes after it can hold"},
        RefusedFile{
            "FaceCountLying", "lying-faces.ply",
            plyFile({boxVertices(),
                     PlyElement{"face", boxFaces().properties, boxFaces().rows, 4000000000LL}},
                    "ascii"),
            "the file is cut short, or its header lies: it says 4000000000 face items, more "
            "than the 134 bytes after it can hold"},
        RefusedFile{
            "TruncatedBinary", "cut.ply",
            // 17 bytes a face: four whole ones left, and four bytes of the fifth.
            [] {
                const std::string whole = plyFile({boxVertices(), boxFaces()}, "binary_big_endian");
                return whole.substr(0, whole.size() - 30);
            }(),
            "face 5: the file is cut short inside it"},
        RefusedFile{
            "ListCountLying", "list.ply",
            plyFile({boxVertices(), PlyElement{"face", boxFaces().properties, {{200, 0, 1, 2}}}},
                    "binary_little_endian"),
            "face 1: the file is cut short inside it"},
        RefusedFile{"IndexOutOfRange", "range.ply",
                    plyFile({boxVertices(), trianglesNaming(8)}, "ascii"),
                    "face 2 names vertex 8; the file has 8"},
        RefusedFile{"NegativeIndex", "negative.ply",
                    plyFile({boxVertices(), trianglesNaming(-1)}, "binary_little_endian"),
                    "face 2 names vertex -1; the file has 8"},
        RefusedFile{"NoVertices", "none.ply", plyFile({boxFaces()}, "ascii"), "no vertices"},
        RefusedFile{"NoEndHeader", "header.ply", "ply\nformat ascii 1.0\nelement vertex 1\n",
                    "the PLY header is cut short: no end_header"},
        RefusedFile{"UnknownType", "type.ply",
                    "ply\nformat ascii 1.0\nelement vertex 1\nproperty quad x\nend_header\n1\n",
                    "header line 4: a property of a type PLY does not have"},
        RefusedFile{"AsciiWord", "word.ply",
                    "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float "
                    "y\nproperty float z\nend_header\n0 0 0\n1 0 zero\n0 1 0\n",
                    "vertex 2: a value missing or not a number"},
        RefusedFile{"NaNPosition", "nan.ply",
                    plyFile({PlyElement{"vertex", xyz, {{0, 0, 0}, {1, 0, NAN}, {0, 1, 0}}},
                             trianglesNaming(1)},
                            "binary_little_endian"),
                    "a vertex position that is not a finite number"}),
    caseName);

// --- Normals made again ---------------------------------------------------------------------

struct UnsoundCase {
    const char* name;
    const char* file;
    std::string bytes;
};

class UnsoundNormals : public testing::TestWithParam<UnsoundCase> {};

// A square of two triangles in the file's z = 0 plane facing the file's +z (the program's
// -z), some of whose normals are zero or no number: those are made from the faces, the
// sound ones are kept as the file has them.
TEST_P(UnsoundNormals, AreMadeFromTheFacesAndTheSoundOnesKept) {
    ScratchDir dir("torvex-unsound-normals");
    const fs::path path = dir.path() / GetParam().file;
    writeText(path, GetParam().bytes);
    const ImportedModel model = importedOrFail(path);
    ASSERT_EQ(model.indices.size(), 6u);
    bool keptTilted = false;
    for (const std::uint32_t index : model.indices) {
        const ModelVertex& v = model.vertices[index];
        ASSERT_TRUE(hasSoundNormal(v));
        const double length = std::sqrt(dot(normal(v), normal(v)));
        EXPECT_NEAR(length, 1.0, 1e-5);
        // The one sound normal, tilted, is the file's; every other faces the square's front.
        if (v.nx > 0.1f) {
            keptTilted = true;
            EXPECT_NEAR(v.nx, 0.6f, 1e-6);
            EXPECT_NEAR(v.nz, -0.8f, 1e-6);
        } else {
            EXPECT_NEAR(v.nz, -1.0f, 1e-6) << index;
        }
    }
    EXPECT_TRUE(keptTilted);
}

std::string squarePly(const char* encoding) {
    PlyElement vertices{
        "vertex",
        {{"float", "", "x"},
         {"float", "", "y"},
         {"float", "", "z"},
         {"float", "", "nx"},
         {"float", "", "ny"},
         {"float", "", "nz"}},
        {{0, 0, 0, 0.6, 0, 0.8}, {1, 0, 0, 0, 0, 0}, {1, 1, 0, NAN, 0, 1}, {0, 1, 0, 0, 0, 0}}};
    const PlyElement faces{"face", {{"int", "uchar", "vertex_indices"}}, {{4, 0, 1, 2, 3}}};
    return plyFile({vertices, faces}, encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnsoundNormals,
    testing::Values(UnsoundCase{"PlyBinary", "square.ply", squarePly("binary_little_endian")},
                    UnsoundCase{"Obj", "square.obj",
                                "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0.6 0 0.8\nvn 0 0 0\n"
                                "vn 0 0 0\nf 1//1 2//2 3//3\nf 1//1 3//3 4//2\n"}),
    caseName);

}  // namespace
