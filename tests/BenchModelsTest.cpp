// The benchmarks' sphere, written small, read back by the program's own readers: the OBJ and
// the GLB open with their vertices shared, the mesh text with one vertex a corner, and all
// three hold the very same outward-facing triangles, so a figure for one form is a figure
// for the same model.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "import/ModelImport.h"
#include "import/own/ModelFile.h"
#include "platform/LoadFailure.h"
#include "tests/support/ScratchDirTest.h"
#include "tests/support/VertexGeometry.h"
#include "tools/BenchModelGenerator.h"

namespace {

using namespace testing_support;

// Six rings: poles, seam and the rings between, each present.
constexpr benchModels::ModelSize smallSphere = {"small", 6};

// Six decimals in the text forms.
constexpr double written = 1e-6;

// The triangles' corners in drawing order, as the program draws them.
using Corners = std::vector<ModelVertex>;

class BenchModels : public ScratchDirTest {
protected:
    Corners imported(const char* form) {
        const std::string path = pathOf(benchModels::modelFileName(smallSphere, form));
        const bool writtenOk = std::string_view(form) == "obj"
                                   ? benchModels::writeObjFile(path.c_str(), smallSphere)
                                   : benchModels::writeGlbFile(path.c_str(), smallSphere);
        EXPECT_TRUE(writtenOk);
        ImportedModel model;
        LoadFailure failure;
        EXPECT_TRUE(importModel(path.c_str(), ImportOptions{}, model, failure))
            << form << ": " << failure.text();
        // Shared, not one a corner: what the indexed upload's size is measured on.
        EXPECT_EQ(static_cast<long long>(model.vertices.size()),
                  benchModels::vertexCount(smallSphere))
            << form;
        EXPECT_EQ(model.parts.size(), 1u) << form;
        Corners corners;
        for (std::uint32_t index : model.indices) corners.push_back(model.vertices[index]);
        return corners;
    }

    Corners meshText() {
        const std::string path = pathOf(benchModels::modelFileName(smallSphere, "txt"));
        EXPECT_TRUE(benchModels::writeMeshTextFile(path.c_str(), smallSphere));
        ModelData data;
        LoadFailure failure;
        EXPECT_TRUE(loadModelFile(path.c_str(), data, &failure)) << failure.text();
        return Corners(data.vertices.data(), data.vertices.data() + data.vertexCount);
    }
};

// A glTF part without a picture has no use for its texture coordinates, and the import
// leaves them out; the text forms keep theirs.
enum class Compared { withoutTexcoords, all };

void expectSameCorner(const ModelVertex& a, const ModelVertex& b, std::size_t corner,
                      Compared compared) {
    const float got[8] = {a.x, a.y, a.z, a.nx, a.ny, a.nz, a.tu, a.tv};
    const float want[8] = {b.x, b.y, b.z, b.nx, b.ny, b.nz, b.tu, b.tv};
    for (int k = 0; k < (compared == Compared::all ? 8 : 6); ++k) {
        EXPECT_NEAR(got[k], want[k], written) << "corner " << corner << ", value " << k;
    }
}

TEST_F(BenchModels, EveryFormHoldsTheSameOutwardTriangles) {
    const Corners glb = imported("glb");
    const Corners obj = imported("obj");
    const Corners text = meshText();
    const std::size_t corners =
        static_cast<std::size_t>(3 * benchModels::triangleCount(smallSphere));
    ASSERT_EQ(glb.size(), corners);
    ASSERT_EQ(obj.size(), corners);
    ASSERT_EQ(text.size(), corners);

    for (std::size_t i = 0; i < corners; ++i) {
        expectSameCorner(obj[i], glb[i], i, Compared::withoutTexcoords);
        expectSameCorner(text[i], obj[i], i, Compared::all);
        if (HasFailure()) return;  // one corner is enough to see the fault
    }
    for (std::size_t t = 0; t < corners / 3; ++t) {
        const ModelVertex* corner = &glb[3 * t];
        const V a = position(corner[0]), b = position(corner[1]), c = position(corner[2]);
        const V centre = {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
        const V turn = cross(b - a, c - a);
        // Clockwise from outside in the program's left-handed space, and never of zero area.
        ASSERT_GT(dot(turn, centre), 1e-6) << "triangle " << t << " faces inward or is empty";
        for (int k = 0; k < 3; ++k) {
            const V p = position(corner[k]);
            ASSERT_NEAR(std::sqrt(dot(p, p)), 1.0, written) << "triangle " << t;
            ASSERT_NEAR(dot(normal(corner[k]), p), 1.0, written) << "triangle " << t;
        }
    }
}

}  // namespace
