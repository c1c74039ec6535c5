// Cutting one face into triangles: triangles and quads as they always were, a convex face
// as a fan about its first corner, any other into triangles that cover it exactly once,
// turning its way (one that crosses itself into as many as any), and a face past the
// bounds refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "import/PolygonCut.h"
#include "platform/LoadFailure.h"
#include "tests/support/NamedCases.h"

namespace {

using Outline = std::vector<std::pair<double, double>>;

// The outline's corners in the plane z = height (x, y, z each).
std::vector<float> inPlane(const Outline& outline, float height = 0) {
    std::vector<float> positions;
    for (const auto& [x, y] : outline)
        positions.insert(positions.end(), {float(x), float(y), height});
    return positions;
}

// A circle of corners, every other one drawn in to radius inner (1 for none).
Outline ring(std::size_t corners, double inner) {
    Outline outline;
    for (std::size_t i = 0; i < corners; ++i) {
        const double angle = 2 * 3.141592653589793 * double(i) / double(corners);
        const double radius = i % 2 == 1 ? inner : 1.0;
        outline.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return outline;
}

double signedArea(const std::vector<float>& p, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return ((p[3 * b] - p[3 * a]) * double(p[3 * c + 1] - p[3 * a + 1]) -
            (p[3 * b + 1] - p[3 * a + 1]) * double(p[3 * c] - p[3 * a])) /
           2;
}

double outlineArea(const std::vector<float>& p) {
    const std::size_t n = p.size() / 3;
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        area += double(p[3 * i]) * p[3 * j + 1] - double(p[3 * j]) * p[3 * i + 1];
    }
    return area / 2;
}

struct ExactCase {
    const char* name;
    std::vector<float> positions;
    std::vector<std::uint32_t> triangles;
};
using testing_support::PrintTo;

const ExactCase exactCases[] = {
    {"Triangle", inPlane({{0, 0}, {1, 0}, {0, 1}}), {0, 1, 2}},
    {"QuadAlongTheShorterDiagonal02",
     inPlane({{0, 0}, {2, 0}, {1.5, 1}, {0, 1}}),
     {0, 1, 2, 0, 2, 3}},
    {"QuadAlongTheShorterDiagonal13",
     inPlane({{0, 0}, {1, 0}, {1.2, 1}, {0, 1}}),
     {0, 1, 3, 1, 2, 3}},
    {"QuadOfEqualDiagonals", inPlane({{0, 0}, {3, 0}, {3, 1}, {0, 1}}), {0, 1, 3, 1, 2, 3}},
    {"ConvexPentagonAsAFan",
     inPlane({{0, 0}, {2, 0}, {3, 1}, {1, 2}, {-1, 1}}),
     {0, 1, 2, 0, 2, 3, 0, 3, 4}},
    // Far from the origin, upright in x = 5: the face's own plane decides, not xy.
    {"UprightPentagonAsAFan",
     {5, 10, 10, 5, 12, 10, 5, 13, 11, 5, 11, 12, 5, 9, 11},
     {0, 1, 2, 0, 2, 3, 0, 3, 4}},
    {"FlatFaceAsAFan",
     inPlane({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}),
     {0, 1, 2, 0, 2, 3, 0, 3, 4}},
};

class ExactCut : public testing::TestWithParam<ExactCase> {};

TEST_P(ExactCut, CutsAsItAlwaysWas) {
    const ExactCase& c = GetParam();
    std::vector<std::uint32_t> triangles;
    CutBudget budget;
    LoadFailure failure;
    ASSERT_TRUE(cutPolygon(c.positions.data(), c.positions.size() / 3, budget, triangles, failure))
        << failure.text();
    EXPECT_EQ(triangles, c.triangles);
}

INSTANTIATE_TEST_SUITE_P(Faces, ExactCut, testing::ValuesIn(exactCases), testing_support::caseName);

struct CoverCase {
    const char* name;
    std::vector<float> positions;
    // Whether the triangles must cover the face exactly: not for one that crosses itself.
    bool simple;
};

const CoverCase coverCases[] = {
    {"LShape", inPlane({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}), true},
    {"LShapeClockwise", inPlane({{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}}), true},
    {"Comb", inPlane(ring(1000, 0.5)), true},
    {"DeepComb", inPlane(ring(4096, 0.05)), true},
    {"Arrow", inPlane({{0, 0}, {4, 2}, {0, 4}, {1, 2}}), true},
    {"ArrowOfFive", inPlane({{0, 0}, {4, 2}, {0, 4}, {1, 3}, {1, 1}}), true},
    // Two squares meeting at one corner, that corner named twice.
    {"TouchingItself", inPlane({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}),
     true},
    {"Pentagram", inPlane({{0, 1}, {0.59, -0.81}, {-0.95, 0.31}, {0.95, 0.31}, {-0.59, -0.81}}),
     false},
    {"Bowtie", inPlane({{0, 0}, {2, 2}, {2, 0}, {1, 1.5}, {0, 2}}), false},
};

class CoverCut : public testing::TestWithParam<CoverCase> {};

TEST_P(CoverCut, CoversTheFaceOnceTurningItsWay) {
    const CoverCase& c = GetParam();
    const std::size_t corners = c.positions.size() / 3;
    std::vector<std::uint32_t> triangles;
    CutBudget budget;
    LoadFailure failure;
    ASSERT_TRUE(cutPolygon(c.positions.data(), corners, budget, triangles, failure))
        << failure.text();
    // Fewer where what is left covers nothing (a slit where a face touches itself).
    ASSERT_EQ(triangles.size() % 3, 0u);
    ASSERT_LE(triangles.size(), 3 * (corners - 2));
    for (const std::uint32_t corner : triangles) ASSERT_LT(corner, corners);
    if (!c.simple) return;
    const double area = outlineArea(c.positions);
    double covered = 0;
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        const double part =
            signedArea(c.positions, triangles[t], triangles[t + 1], triangles[t + 2]);
        EXPECT_GE(part * area, 0.0) << "triangle " << t / 3 << " turns against the face";
        covered += part;
    }
    EXPECT_NEAR(covered, area, 1e-6 * std::fabs(area));
}

INSTANTIATE_TEST_SUITE_P(Faces, CoverCut, testing::ValuesIn(coverCases), testing_support::caseName);

TEST(PolygonCut, AWobblingCircleOfManyCornersIsConvex) {
    // Seven digits cannot hold a circle of 100000 corners: some bend back by a digit.
    std::vector<float> positions;
    for (const auto& [x, y] : ring(100000, 1)) {
        positions.insert(positions.end(), {std::round(float(x) * 1e7f) / 1e7f,
                                           std::round(float(y) * 1e7f) / 1e7f, 0});
    }
    std::vector<std::uint32_t> triangles;
    CutBudget budget;
    LoadFailure failure;
    ASSERT_TRUE(cutPolygon(positions.data(), 100000, budget, triangles, failure)) << failure.text();
    ASSERT_EQ(triangles.size(), 3u * 99998);
    EXPECT_EQ(budget.earTests, polygonCut::earTests) << "cut as a fan, without ear tests";
    EXPECT_EQ(triangles[3 * 500], 0u);
}

TEST(PolygonCut, RefusesWhatItCannotCutWithinItsBounds) {
    std::vector<std::uint32_t> triangles;
    LoadFailure failure;
    const std::vector<float> large = inPlane(ring(polygonCut::nonConvexCorners + 2, 0.5));
    CutBudget budget;
    EXPECT_FALSE(cutPolygon(large.data(), large.size() / 3, budget, triangles, failure));
    EXPECT_NE(std::strstr(failure.text(), "that is not convex"), nullptr) << failure.text();

    // Within the corners, but past what is left of the model's ear tests.
    const std::vector<float> comb = inPlane(ring(1000, 0.5));
    CutBudget spent;
    spent.earTests = 1000;
    EXPECT_FALSE(cutPolygon(comb.data(), comb.size() / 3, spent, triangles, failure));
    EXPECT_NE(std::strstr(failure.text(), "steps to cut"), nullptr) << failure.text();
}

}  // namespace
