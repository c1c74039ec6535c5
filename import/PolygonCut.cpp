// A face into triangles: the fan of a convex face, found convex in one pass in its own
// plane; ear clipping over a ring of corners for any other.
#include "import/PolygonCut.h"

#include <cfloat>
#include <cmath>

#include "platform/LoadFailure.h"

namespace {

struct Point {
    double u, v;
};

double cross(const Point& a, const Point& b, const Point& c) {
    return (b.u - a.u) * (c.v - b.v) - (b.v - a.v) * (c.u - b.u);
}

// The corners laid into the face's own plane, the axis along which its Newell normal is
// largest dropped; turn is +1 where the face winds anticlockwise in that plane, -1 where
// clockwise, 0 where it encloses no area at all.
double layFlat(const float* p, std::size_t corners, std::vector<Point>& flat) {
    double normal[3] = {0, 0, 0};
    for (std::size_t i = 0; i < corners; ++i) {
        const float* a = p + 3 * i;
        const float* b = p + 3 * ((i + 1) % corners);
        normal[0] += (double(a[1]) - b[1]) * (double(a[2]) + b[2]);
        normal[1] += (double(a[2]) - b[2]) * (double(a[0]) + b[0]);
        normal[2] += (double(a[0]) - b[0]) * (double(a[1]) + b[1]);
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k) {
        if (std::fabs(normal[k]) > std::fabs(normal[axis])) axis = k;
    }
    // The two axes that follow the dropped one, in turn, keep the winding's sign in the normal.
    const int first = (axis + 1) % 3, second = (axis + 2) % 3;
    flat.resize(corners);
    for (std::size_t i = 0; i < corners; ++i) flat[i] = {p[3 * i + first], p[3 * i + second]};
    if (!(std::fabs(normal[axis]) > 0)) return 0;
    return normal[axis] > 0 ? 1 : -1;
}

// Whether the face turns one way all round, and once. A corner may turn back by less than
// the file's numbers can tell (a circle of many corners, written to seven digits, wobbles):
// such a corner is straight. Once round is a total turn near 2 pi; a star winds round more.
bool isConvex(const std::vector<Point>& flat, double turn) {
    const std::size_t n = flat.size();
    double largest = 0;
    for (const Point& p : flat)
        largest = std::fmax(largest, std::fmax(std::fabs(p.u), std::fabs(p.v)));
    const double noise = 8 * double(FLT_EPSILON) * largest;
    const double pi = 3.14159265358979323846;
    double total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = flat[(i + n - 1) % n];
        const Point& b = flat[i];
        const Point& c = flat[(i + 1) % n];
        const double u1 = b.u - a.u, v1 = b.v - a.v, u2 = c.u - b.u, v2 = c.v - b.v;
        const double bend = turn * (u1 * v2 - v1 * u2);
        if (bend < -noise * (std::hypot(u1, v1) + std::hypot(u2, v2))) return false;
        total += std::atan2(bend, u1 * u2 + v1 * v2);
    }
    return std::fabs(total - 2 * pi) < pi;
}

void fan(std::size_t corners, std::vector<std::uint32_t>& triangles) {
    for (std::size_t k = 2; k < corners; ++k) {
        triangles.insert(triangles.end(), {0u, std::uint32_t(k - 1), std::uint32_t(k)});
    }
}

// The corners still to cut, as a ring, with the turn at each and the list of those that may
// lie inside an ear (the reflex and the straight: a convex corner never lies inside one
// unless a reflex one does too).
class EarClipping {
public:
    EarClipping(const std::vector<Point>& flat, double turn, CutBudget& budget)
        : flat(flat),
          turn(turn),
          budget(budget),
          prev(flat.size()),
          next(flat.size()),
          bend(flat.size()),
          listed(flat.size(), false),
          removed(flat.size(), false) {
        const std::size_t n = flat.size();
        for (std::size_t i = 0; i < n; ++i) {
            prev[i] = std::uint32_t((i + n - 1) % n);
            next[i] = std::uint32_t((i + 1) % n);
        }
        for (std::uint32_t i = 0; i < n; ++i) rebend(i);
    }

    // False when the budget of ear tests ran out.
    bool cut(std::vector<std::uint32_t>& triangles) {
        std::size_t remaining = flat.size();
        std::uint32_t corner = 0;
        std::size_t misses = 0, clipsSinceTidy = 0;
        // Twice the area still to cover. A face that touches itself (a hole's bridge, a
        // corner named twice) can leave a slit of no area, which no triangle may fill.
        double areaLeft = 0;
        for (std::size_t i = 0; i < flat.size(); ++i) {
            const Point& p = flat[i];
            const Point& q = flat[(i + 1) % flat.size()];
            areaLeft += turn * (p.u * q.v - q.u * p.v);
        }
        const double nothing = 1e-10 * areaLeft;
        while (remaining > 3 && areaLeft > nothing) {
            bool ear = false;
            if (!isEar(corner, ear)) return false;
            if (!ear) {
                corner = next[corner];
                // Once round without an ear: what is left crosses itself or lies on a line,
                // and no cut of it is right; a fan covers it.
                if (++misses >= remaining) break;
                continue;
            }
            const std::uint32_t a = prev[corner], c = next[corner];
            triangles.insert(triangles.end(), {a, corner, c});
            areaLeft -= bend[corner];
            removed[corner] = true;
            next[a] = c;
            prev[c] = a;
            --remaining;
            rebend(a);
            rebend(c);
            if (++clipsSinceTidy > candidates.size() / 2) {
                tidy();
                clipsSinceTidy = 0;
            }
            corner = c;
            misses = 0;
        }
        if (areaLeft <= nothing) return true;
        const std::uint32_t a = corner;
        for (std::uint32_t b = next[a]; next[b] != a; b = next[b]) {
            triangles.insert(triangles.end(), {a, b, next[b]});
        }
        return true;
    }

private:
    void rebend(std::uint32_t i) {
        bend[i] = turn * cross(flat[prev[i]], flat[i], flat[next[i]]);
        if (bend[i] <= 0 && !listed[i]) {
            listed[i] = true;
            candidates.push_back(i);
        }
    }

    void tidy() {
        std::size_t kept = 0;
        for (const std::uint32_t i : candidates) {
            if (!removed[i] && bend[i] <= 0) {
                candidates[kept++] = i;
            } else {
                listed[i] = false;
            }
        }
        candidates.resize(kept);
    }

    bool inside(const Point& a, const Point& b, const Point& c, const Point& p) const {
        return turn * cross(a, b, p) >= 0 && turn * cross(b, c, p) >= 0 &&
               turn * cross(c, a, p) >= 0;
    }

    static bool same(const Point& a, const Point& b) { return a.u == b.u && a.v == b.v; }

    // False when the budget ran out. Each corner passed costs one test, so that a walk past
    // many straight corners is counted too.
    bool isEar(std::uint32_t i, bool& ear) {
        ear = false;
        if (budget.earTests == 0) return false;
        --budget.earTests;
        if (bend[i] <= 0) return true;
        const std::uint32_t a = prev[i], c = next[i];
        const Point& pa = flat[a];
        const Point& pb = flat[i];
        const Point& pc = flat[c];
        if (budget.earTests < candidates.size()) return false;
        budget.earTests -= candidates.size();
        for (const std::uint32_t r : candidates) {
            if (removed[r] || bend[r] > 0 || r == a || r == i || r == c) continue;
            const Point& p = flat[r];
            // A corner on one of the ear's own corners (a face that touches itself there)
            // does not stop the ear.
            if (same(p, pa) || same(p, pb) || same(p, pc)) continue;
            if (inside(pa, pb, pc, p)) return true;
        }
        ear = true;
        return true;
    }

    const std::vector<Point>& flat;
    const double turn;
    CutBudget& budget;
    std::vector<std::uint32_t> prev, next;
    std::vector<double> bend;
    std::vector<std::uint32_t> candidates;
    std::vector<bool> listed, removed;
};

}  // namespace

bool cutPolygon(const float* positions, std::size_t corners, CutBudget& budget,
                std::vector<std::uint32_t>& triangles, LoadFailure& failure) {
    if (corners < 3) return true;
    if (corners == 3) {
        triangles.insert(triangles.end(), {0u, 1u, 2u});
        return true;
    }
    if (corners == 4) {
        // Along the shorter diagonal, in float as the file's numbers are.
        float d02 = 0, d13 = 0;
        for (int k = 0; k < 3; ++k) {
            const float e02 = positions[6 + k] - positions[k];
            const float e13 = positions[9 + k] - positions[3 + k];
            d02 += e02 * e02;
            d13 += e13 * e13;
        }
        if (d02 < d13) {
            triangles.insert(triangles.end(), {0u, 1u, 2u, 0u, 2u, 3u});
        } else {
            triangles.insert(triangles.end(), {0u, 1u, 3u, 1u, 2u, 3u});
        }
        return true;
    }
    std::vector<Point> flat;
    const double turn = layFlat(positions, corners, flat);
    // A face of no area draws nothing whichever way it is cut.
    if (turn == 0 || isConvex(flat, turn)) {
        fan(corners, triangles);
        return true;
    }
    if (corners > polygonCut::nonConvexCorners) {
        failure.set("a face of %zu corners that is not convex; at most %zu are cut", corners,
                    polygonCut::nonConvexCorners);
        return false;
    }
    if (!EarClipping(flat, turn, budget).cut(triangles)) {
        failure.set("faces that are not convex take more than %llu steps to cut",
                    static_cast<unsigned long long>(polygonCut::earTests));
        return false;
    }
    return true;
}
