// makeNormals held to the import's first way of making them (tests/oracle/MapNormals): the
// same vertices in the same order, the same indices and normals bit for bit, whatever the
// number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "import/ModelFinish.h"
#include "tests/oracle/MapNormals.h"

namespace {

ModelVertex vertexAt(float x, float y, float z, float u = 0, float v = 0) {
    ModelVertex vertex{};
    vertex.x = x, vertex.y = y, vertex.z = z, vertex.tu = u, vertex.tv = v;
    return vertex;
}

void addTriangles(ImportedModel& model, std::size_t firstIndex) {
    model.parts.push_back(
        {.firstIndex = static_cast<std::uint32_t>(firstIndex),
         .indexCount = static_cast<std::uint32_t>(model.indices.size() - firstIndex)});
}

// A height field of columns x rows squares, its height a ridge every few columns (creases
// sharper than 60 degrees among smooth slopes and bumps), cut by a texture seam down its
// middle (the same positions twice, on other vertices), with a triangle of no area.
ImportedModel heightField(int columns, int rows) {
    ImportedModel model;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> bump(0.0f, 0.05f);
    const int seam = columns / 2;
    const auto height = [&](int c) { return c % 6 == 3 ? 1.5f : 0.0f; };
    // Vertex (c, r) at c * (rows + 1) + r; the seam's second column after all of them.
    for (int c = 0; c <= columns; ++c) {
        for (int r = 0; r <= rows; ++r) {
            model.vertices.push_back(vertexAt(float(c), float(r), height(c) + bump(random),
                                              float(c) / columns, float(r) / rows));
        }
    }
    const std::uint32_t seamFirst = static_cast<std::uint32_t>(model.vertices.size());
    for (int r = 0; r <= rows; ++r) {
        ModelVertex copy = model.vertices[seam * (rows + 1) + r];
        copy.tu = 1.0f - copy.tu;
        model.vertices.push_back(copy);
    }
    const auto at = [&](int c, int r, bool rightOfSeam) {
        if (c == seam && rightOfSeam) return seamFirst + static_cast<std::uint32_t>(r);
        return static_cast<std::uint32_t>(c * (rows + 1) + r);
    };
    for (int c = 0; c < columns; ++c) {
        const bool right = c >= seam;
        for (int r = 0; r < rows; ++r) {
            const std::uint32_t a = at(c, r, right), b = at(c + 1, r, right),
                                d = at(c, r + 1, right), e = at(c + 1, r + 1, right);
            model.indices.insert(model.indices.end(), {a, b, e, a, e, d});
        }
    }
    model.indices.insert(model.indices.end(), {0, 0, 1});
    addTriangles(model, 0);
    return model;
}

// Cubes side by side, each of eight vertices shared by its six faces: every vertex is split
// three ways at the creases, so that the splits outgrow their first table many times over.
ImportedModel cubes(int count) {
    ImportedModel model;
    static constexpr std::uint32_t faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6},
                                                   {0, 1, 4}, {1, 5, 4}, {2, 6, 3}, {3, 6, 7},
                                                   {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (int n = 0; n < count; ++n) {
        const std::uint32_t first = static_cast<std::uint32_t>(model.vertices.size());
        for (int corner = 0; corner < 8; ++corner) {
            model.vertices.push_back(vertexAt(float(3 * n + (corner & 1)), float((corner >> 1) & 1),
                                              float(corner >> 2)));
        }
        for (const auto& face : faces) {
            for (const std::uint32_t corner : face) model.indices.push_back(first + corner);
        }
    }
    addTriangles(model, 0);
    return model;
}

// More faces around one point than are compared there, and a few around another.
ImportedModel fans() {
    ImportedModel model;
    for (const int spokes : {1100, 12}) {
        const std::uint32_t centre = static_cast<std::uint32_t>(model.vertices.size());
        const float x = spokes > 100 ? 0.0f : 5.0f;
        model.vertices.push_back(vertexAt(x, 0, 1));
        for (int s = 0; s < spokes; ++s) {
            const float angle = 6.2831853f * float(s) / float(spokes);
            model.vertices.push_back(vertexAt(x + std::cos(angle), std::sin(angle), 0));
        }
        for (int s = 0; s < spokes; ++s) {
            model.indices.insert(model.indices.end(),
                                 {centre, centre + 1 + std::uint32_t(s),
                                  centre + 1 + std::uint32_t((s + 1) % spokes)});
        }
    }
    addTriangles(model, 0);
    return model;
}

// The height field in two meshes that share its vertices, then a part of lines and one of
// points over them, some with normals of no number, a corner at a position of no number (which
// the import's checks refuse before, but the normals take as apart from every other); each
// vertex with extras.
ImportedModel meshesLinesAndExtras() {
    ImportedModel model = heightField(120, 150);
    const std::size_t half = (model.indices.size() / 6) * 3;
    model.parts = {{.firstIndex = 0, .indexCount = static_cast<std::uint32_t>(half)},
                   {.firstIndex = static_cast<std::uint32_t>(half),
                    .indexCount = static_cast<std::uint32_t>(model.indices.size() - half)}};
    model.meshes = {{.firstPart = 0, .partCount = 1, .morph = {}}, {.firstPart = 1, .partCount = 1, .morph = {}}};
    const std::size_t lines = model.indices.size();
    for (std::uint32_t i = 0; i < 400; ++i) model.indices.insert(model.indices.end(), {i, i + 1});
    model.parts.push_back({.firstIndex = static_cast<std::uint32_t>(lines),
                           .indexCount = 800,
                           .primitive = PrimitiveKind::lines});
    model.indices.insert(model.indices.end(), {3, 3, 4});
    model.parts.push_back({.firstIndex = static_cast<std::uint32_t>(lines + 800),
                           .indexCount = 3,
                           .primitive = PrimitiveKind::points});
    model.meshes.push_back({.firstPart = 2, .partCount = 2, .morph = {}});
    model.vertices[3].nx = std::numeric_limits<float>::quiet_NaN();
    model.vertices[7].ny = 1.0f;
    model.vertices[200].z = std::numeric_limits<float>::quiet_NaN();
    for (std::size_t v = 0; v < model.vertices.size(); ++v) {
        ModelVertexExtra extra{};
        extra.tangent[0] = float(v);
        model.extras.push_back(extra);
    }
    return model;
}

// The height field's triangles in two parts with a part of lines between them, all of one
// mesh: its triangles do not follow one another in the indices.
ImportedModel trianglesAroundLines() {
    ImportedModel model = heightField(150, 150);
    const std::size_t half = (model.indices.size() / 6) * 3;
    IndexList indices(model.indices.begin(), model.indices.begin() + half);
    for (std::uint32_t i = 0; i < 50; ++i) indices.insert(indices.end(), {i, i + 7});
    indices.insert(indices.end(), model.indices.begin() + half, model.indices.end());
    model.parts = {{.firstIndex = 0, .indexCount = static_cast<std::uint32_t>(half)},
                   {.firstIndex = static_cast<std::uint32_t>(half),
                    .indexCount = 100,
                    .primitive = PrimitiveKind::lines},
                   {.firstIndex = static_cast<std::uint32_t>(half + 100),
                    .indexCount = static_cast<std::uint32_t>(model.indices.size() - half)}};
    model.indices = std::move(indices);
    return model;
}

// Normals of every kind already there: sound ones, zeros, minus zeros and no numbers.
ImportedModel someUnsound() {
    ImportedModel model = heightField(200, 200);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (std::size_t v = 0; v < model.vertices.size(); ++v) {
        ModelVertex& vertex = model.vertices[v];
        switch (v % 5) {
            case 0:
                vertex.nz = 1.0f;
                break;
            case 1:
                vertex.nz = -0.0f;
                break;
            case 2:
                vertex.nx = nan;
                break;
            case 3:
                vertex.ny = 0.5f, vertex.nz = 0.5f;
                break;
            default:
                break;
        }
    }
    return model;
}

void expectSame(const ImportedModel& made, const ImportedModel& expected, const std::string& what) {
    ASSERT_EQ(made.vertices.size(), expected.vertices.size()) << what;
    ASSERT_EQ(made.indices.size(), expected.indices.size()) << what;
    ASSERT_EQ(made.extras.size(), expected.extras.size()) << what;
    for (std::size_t i = 0; i < made.indices.size(); ++i) {
        ASSERT_EQ(made.indices[i], expected.indices[i]) << what << ", index " << i;
    }
    for (std::size_t v = 0; v < made.vertices.size(); ++v) {
        ASSERT_EQ(std::memcmp(&made.vertices[v], &expected.vertices[v], sizeof(ModelVertex)), 0)
            << what << ", vertex " << v;
    }
    for (std::size_t v = 0; v < made.extras.size(); ++v) {
        ASSERT_EQ(std::memcmp(&made.extras[v], &expected.extras[v], sizeof(ModelVertexExtra)), 0)
            << what << ", extra " << v;
    }
}

struct NormalsCase {
    const char* name;
    std::function<ImportedModel()> model;
    NormalsMade which;
};

TEST(NormalsFromFaces, GiveTheVerticesAndNormalsOfTheMapsBitForBitOnAnyNumberOfThreads) {
    const NormalsCase cases[] = {
        {"a height field with ridges and a seam", [] { return heightField(300, 260); },
         NormalsMade::everywhere},
        // More corners than are summed at once.
        {"a height field of 400k triangles", [] { return heightField(500, 400); },
         NormalsMade::everywhere},
        {"cubes split at every corner", [] { return cubes(4000); }, NormalsMade::everywhere},
        {"fans", fans, NormalsMade::everywhere},
        {"meshes sharing vertices, lines, points and extras", meshesLinesAndExtras,
         NormalsMade::everywhere},
        {"triangles around lines", trianglesAroundLines, NormalsMade::everywhere},
        {"normals sound and unsound", someUnsound, NormalsMade::whereUnsound},
        {"normals sound and unsound, all made", someUnsound, NormalsMade::everywhere},
    };
    for (const NormalsCase& c : cases) {
        ImportedModel expected = c.model();
        ASSERT_TRUE(oracle::makeNormalsThroughMaps(expected, 60.0, c.which));
        for (const unsigned threads : {1u, 3u, 8u}) {
            ImportedModel made = c.model();
            ASSERT_TRUE(makeNormals(made, 60.0, c.which, threads));
            expectSame(made, expected,
                       std::string(c.name) + " on " + std::to_string(threads) + " threads");
        }
    }
}

}  // namespace
