// Normals made from a model's faces with a crease angle: the corners at each position found
// through flat tables sized before they fill, the faces and each corner's sum over threads.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "import/FaceVector.h"
#include "import/ModelFinish.h"
#include "import/PartThreads.h"
#include "platform/EndRequest.h"

namespace {

constexpr std::size_t maxFacesCompared = 1024;

// The long loops look whether the run was asked to end once every this many items: a few
// milliseconds of work apart, and nothing measurable beside the work itself.
constexpr std::size_t endCheckEvery = std::size_t{1} << 16;

bool endAskedAt(std::size_t item) {
    return item % endCheckEvery == 0 && endRequest::wasAsked();
}

// More threads than this gain little on the sums, which wait on memory.
constexpr unsigned mostThreads = 8;
// Fewer items than this a range are not worth a thread's start.
constexpr std::size_t leastItemsPerThread = std::size_t{1} << 15;
// Positions grouped over threads are dealt into this many shares by their hash.
constexpr unsigned shareBits = 6;
constexpr std::size_t shareCount = std::size_t{1} << shareBits;
// The corners whose normals are held at once between their sums and their vertices.
constexpr std::size_t cornersAtOnce = std::size_t{1} << 20;

unsigned threadsFor(unsigned asked) {
    const unsigned hardware = asked > 0 ? asked : std::thread::hardware_concurrency();
    return std::clamp(hardware, 1u, mostThreads);
}

// Runs work(begin, end) over [0, count) in fixed ranges, the first on this thread. Each
// item's result depends on nothing but the item, so how it is split changes only the time.
// False when a range stopped because the run was asked to end.
template <class Work>
bool overRanges(std::size_t count, unsigned threads, const Work& work,
                std::size_t leastItems = leastItemsPerThread) {
    const std::size_t ranges =
        std::min<std::size_t>(threads, (count + leastItems - 1) / leastItems);
    if (ranges <= 1) return work(std::size_t{0}, count);
    const std::size_t step = (count + ranges - 1) / ranges;
    std::atomic<bool> stopped{false};
    runParts(ranges, [&](std::size_t range) {
        const std::size_t begin = std::min(count, range * step);
        const std::size_t end = std::min(count, begin + step);
        if (!work(begin, end)) stopped.store(true, std::memory_order_relaxed);
    });
    return !stopped.load();
}

using faceVector::cross;
using faceVector::dot;
using faceVector::positionOf;
using faceVector::Vector;

// A long list of values each written before it is read.
template <class T>
using Scratch = std::vector<T, UninitializedAllocator<T>>;

// Three floats by their bits: 0 and -0 are two keys, and a key with no number in it is equal
// to none, itself included.
struct FloatBits {
    std::uint32_t x, y, z;
};
FloatBits bitsOf(float x, float y, float z) {
    FloatBits bits;
    std::memcpy(&bits.x, &x, 4);
    std::memcpy(&bits.y, &y, 4);
    std::memcpy(&bits.z, &z, 4);
    return bits;
}
bool operator==(FloatBits a, FloatBits b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool isNumber(float x, float y, float z) {
    return !std::isnan(x) && !std::isnan(y) && !std::isnan(z);
}
std::uint64_t mixed(std::uint64_t a, std::uint64_t b) {
    std::uint64_t h = (a ^ (b << 32 | b >> 32)) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}
std::uint64_t hashOf(FloatBits bits, std::uint32_t with = 0) {
    return mixed((std::uint64_t{bits.x} << 32) | bits.y, (std::uint64_t{bits.z} << 32) | with);
}

std::size_t powerOfTwoAtLeast(std::size_t n) {
    std::size_t size = 16;
    while (size < n) size *= 2;
    return size;
}

constexpr std::uint32_t none = UINT32_MAX;

// The positions of one mesh, each given the number of its group in the order first seen:
// open addressing sized to twice the mesh's vertices before it fills, so it never grows.
class PositionGroups {
public:
    explicit PositionGroups(std::size_t most) : slots_(powerOfTwoAtLeast(2 * most)) {}

    std::uint32_t groupOf(FloatBits position) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = hashOf(position) & mask;; s = (s + 1) & mask) {
            Slot& slot = slots_[s];
            if (slot.group == none) {
                slot = {position, groups_};
                return groups_++;
            }
            if (slot.position == position) return slot.group;
        }
    }
    std::uint32_t groups() const { return groups_; }

private:
    struct Slot {
        FloatBits position{};
        std::uint32_t group = none;
    };
    std::vector<Slot> slots_;
    std::uint32_t groups_ = 0;
};

// The vertices made: one a vertex and the normal it was kept with, in the order first asked
// for. Most vertices are kept with one normal: the vertex made first for each is noted beside
// it, its normal read from the vertex made; the others of a vertex split at a crease are in a
// table of open addressing that grows as they come.
class VertexSplits {
public:
    VertexSplits(const ImportedModel& model, VertexList& vertices, VertexExtraList& extras,
                 VertexSkinList& skins, VertexMorphList& morphs)
        : model_(model),
          vertices_(vertices),
          extras_(extras),
          skins_(skins),
          morphs_(morphs),
          withExtras_(!model.extras.empty()),
          withSkins_(!model.skinWeights.empty()),
          withMorphs_(!model.morphOf.empty()),
          first_(model.vertices.size(), none),
          slots_(1024) {}

    // The made vertex of the model's vertex index with this normal.
    std::uint32_t keep(std::uint32_t index, float nx, float ny, float nz) {
        const FloatBits normal = bitsOf(nx, ny, nz);
        if (!isNumber(nx, ny, nz)) return made(index, nx, ny, nz);
        std::uint32_t& first = first_[index];
        if (first == none) {
            first = made(index, nx, ny, nz);
            return first;
        }
        const ModelVertex& firstMade = vertices_[first];
        if (bitsOf(firstMade.nx, firstMade.ny, firstMade.nz) == normal) return first;
        std::size_t mask = slots_.size() - 1;
        std::size_t s = hashOf(normal, index) & mask;
        for (;; s = (s + 1) & mask) {
            const Slot& slot = slots_[s];
            if (slot.made == none) break;
            if (slot.index == index && slot.normal == normal) return slot.made;
        }
        if (2 * (used_ + 1) > slots_.size()) {
            grow();
            mask = slots_.size() - 1;
            for (s = hashOf(normal, index) & mask; slots_[s].made != none; s = (s + 1) & mask) {
            }
        }
        ++used_;
        slots_[s] = {normal, index, made(index, nx, ny, nz)};
        return slots_[s].made;
    }

private:
    struct Slot {
        FloatBits normal{};
        std::uint32_t index = 0;
        std::uint32_t made = none;
    };

    std::uint32_t made(std::uint32_t index, float nx, float ny, float nz) {
        ModelVertex vertex = model_.vertices[index];
        vertex.nx = nx, vertex.ny = ny, vertex.nz = nz;
        vertices_.push_back(vertex);
        if (withExtras_) extras_.push_back(model_.extras[index]);
        if (withSkins_) skins_.push_back(model_.skinWeights[index]);
        // The copy shares its source's deltas.
        if (withMorphs_) morphs_.push_back(model_.morphOf[index]);
        return static_cast<std::uint32_t>(vertices_.size() - 1);
    }

    void grow() {
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.made == none) continue;
            std::size_t s = hashOf(slot.normal, slot.index) & mask;
            while (slots_[s].made != none) s = (s + 1) & mask;
            slots_[s] = slot;
        }
    }

    const ImportedModel& model_;
    VertexList& vertices_;
    VertexExtraList& extras_;
    VertexSkinList& skins_;
    VertexMorphList& morphs_;
    const bool withExtras_;
    const bool withSkins_;
    const bool withMorphs_;
    std::vector<std::uint32_t> first_;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// The parts each mesh draws, one run after another as checkModel has them; a model without
// meshes is one run of all its parts.
struct PartRange {
    std::size_t begin, end;
};
std::vector<PartRange> meshPartRanges(const ImportedModel& model) {
    if (model.meshes.empty()) return {{0, model.parts.size()}};
    std::vector<PartRange> ranges;
    for (const ModelMesh& mesh : model.meshes) {
        if (mesh.partCount > 0)
            ranges.push_back({mesh.firstPart, std::size_t{mesh.firstPart} + mesh.partCount});
    }
    return ranges;
}

struct MadeNormal {
    float x, y, z;
};

// One mesh's triangles, the faces around each of their corners' positions, and the normal
// each corner is given.
class MeshNormals {
public:
    MeshNormals(const ImportedModel& model, double creaseCosine, NormalsMade which,
                unsigned threads)
        : model_(model), creaseCosine_(creaseCosine), which_(which), threads_(threads) {}

    // The mesh's triangles by their first corner: its parts of points and lines have no
    // faces to make normals from. Where they follow one another in the indices (most meshes)
    // the first corners are worked out rather than listed.
    void takeTriangles(const PartRange& range) {
        firsts_.clear();
        triangles_ = 0;
        inOneRun_ = true;
        for (std::size_t p = range.begin; p < range.end; ++p) {
            const ModelPart& part = model_.parts[p];
            if (part.primitive != PrimitiveKind::triangles) continue;
            if (triangles_ == 0) runStart_ = part.firstIndex;
            const std::size_t count = part.indexCount / 3;
            if (inOneRun_ && part.firstIndex != runStart_ + 3 * triangles_) {
                inOneRun_ = false;
                for (std::size_t t = 0; t < triangles_; ++t) firsts_.push_back(runStart_ + 3 * t);
            }
            if (!inOneRun_) {
                for (std::size_t t = 0; t < count; ++t) firsts_.push_back(part.firstIndex + 3 * t);
            }
            triangles_ += count;
        }
    }

    std::size_t corners() const { return 3 * triangles_; }
    std::size_t firstOf(std::size_t triangle) const {
        return inOneRun_ ? runStart_ + 3 * triangle : firsts_[triangle];
    }
    std::size_t slotAt(std::size_t corner) const {
        return inOneRun_ ? runStart_ + corner : firsts_[corner / 3] + corner % 3;
    }
    std::uint32_t indexAt(std::size_t corner) const { return model_.indices[slotAt(corner)]; }

    // Front faces run clockwise in this left-handed space, so each cross product points out
    // of the front of its triangle; its length is twice its area.
    bool makeFaces() {
        const std::size_t triangles = triangles_;
        faces_.resize(triangles);
        units_.resize(triangles);
        return overRanges(triangles, threads_, [&](std::size_t begin, std::size_t end) {
            for (std::size_t t = begin; t < end; ++t) {
                if (endAskedAt(t)) return false;
                const std::size_t first = firstOf(t);
                const Vector a = positionOf(model_.vertices[model_.indices[first]]);
                const Vector b = positionOf(model_.vertices[model_.indices[first + 1]]);
                const Vector c = positionOf(model_.vertices[model_.indices[first + 2]]);
                faces_[t] = cross(b - a, c - a);
                const double length = std::sqrt(dot(faces_[t], faces_[t]));
                units_[t] = length > 0 ? Vector{faces_[t].x / length, faces_[t].y / length,
                                                faces_[t].z / length}
                                       : Vector{0, 0, 0};
            }
            return true;
        });
    }

    // The triangles around each position, whatever vertex (texture seam) they use there: a
    // group a position, its triangles in one list in corner order. A position is looked up
    // once a vertex of the mesh, not once a corner: where the mesh's corners use most of a run
    // of the model's vertices, the whole run, else those meshStamp marks as seen in this mesh.
    bool groupCorners(std::uint32_t meshStamp, std::vector<std::uint32_t>& stampOfVertex,
                      Scratch<std::uint32_t>& groupOfVertex) {
        const std::size_t count = corners();
        std::uint32_t low = none, high = 0;
        std::mutex together;
        if (!overRanges(count, threads_, [&](std::size_t begin, std::size_t end) {
                std::uint32_t least = none, most = 0;
                for (std::size_t corner = begin; corner < end; ++corner) {
                    if (endAskedAt(corner)) return false;
                    const std::uint32_t index = indexAt(corner);
                    least = std::min(least, index), most = std::max(most, index);
                }
                const std::lock_guard lock(together);
                low = std::min(low, least), high = std::max(high, most);
                return true;
            }))
            return false;
        const bool run = count > 0 && std::size_t{high - low} < 2 * count;
        std::vector<std::uint32_t> seen;
        // Marked a mesh at a time, once some mesh needs it.
        if (!run && stampOfVertex.empty()) stampOfVertex.assign(model_.vertices.size(), none);
        for (std::size_t corner = 0; !run && corner < count; ++corner) {
            if (endAskedAt(corner)) return false;
            const std::uint32_t index = indexAt(corner);
            if (stampOfVertex[index] == meshStamp) continue;
            stampOfVertex[index] = meshStamp;
            seen.push_back(index);
        }
        const std::size_t placed = run ? std::size_t{high - low} + 1 : seen.size();
        const auto vertexOf = [&](std::size_t i) {
            return run ? low + static_cast<std::uint32_t>(i) : seen[i];
        };
        std::uint32_t groupCount = 0;
        bool lonely = false;
        if (!groupPositions(placed, vertexOf, groupOfVertex, groupCount, lonely)) return false;
        seen = {};
        return lonely || threads_ == 1 ? listCornersInOrder(groupOfVertex, groupCount)
                                       : listCornersOverThreads(groupOfVertex, groupCount);
    }

    // The groups of vertices [0, count) (as vertexOf numbers them) by their positions, into
    // groupOfVertex, numbered [0, groups); lonely where some position is no number (its
    // vertex then in none). Over threads the positions are dealt out by their hash, each
    // thread's share in a table of its own.
    template <class VertexOf>
    bool groupPositions(std::size_t count, const VertexOf& vertexOf,
                        Scratch<std::uint32_t>& groupOfVertex, std::uint32_t& groups,
                        bool& lonely) {
        const auto positionOf = [&](std::size_t i, FloatBits& bits) {
            const ModelVertex& v = model_.vertices[vertexOf(i)];
            bits = bitsOf(v.x, v.y, v.z);
            return isNumber(v.x, v.y, v.z);
        };
        if (count < 4 * leastItemsPerThread || threads_ == 1) {
            PositionGroups table(count);
            for (std::size_t i = 0; i < count; ++i) {
                if (endAskedAt(i)) return false;
                FloatBits bits;
                const bool number = positionOf(i, bits);
                lonely = lonely || !number;
                groupOfVertex[vertexOf(i)] = number ? table.groupOf(bits) : none;
            }
            groups = table.groups();
            return true;
        }
        // The positions dealt into shares by their hash and laid out share by share (each
        // range of vertices writing at the places counted for it), then each share grouped
        // in a table of its own, small enough to stay in a core's cache.
        constexpr std::uint8_t noShare = 0xFF;
        const auto shareOf = [](FloatBits bits) {
            return static_cast<std::uint8_t>(hashOf(bits) >> (64 - shareBits));
        };
        const std::size_t ranges = std::min<std::size_t>(threads_, count / leastItemsPerThread);
        const std::size_t step = (count + ranges - 1) / ranges;
        std::vector<std::uint8_t> share(count);
        std::vector<std::array<std::size_t, shareCount>> placeOf(ranges);
        std::atomic<bool> someLonely{false};
        if (!overRanges(
                ranges, threads_,
                [&](std::size_t firstRange, std::size_t endRange) {
                    for (std::size_t r = firstRange; r < endRange; ++r) {
                        placeOf[r].fill(0);
                        for (std::size_t i = r * step; i < std::min(count, (r + 1) * step); ++i) {
                            if (endAskedAt(i)) return false;
                            FloatBits bits;
                            if (!positionOf(i, bits)) {
                                share[i] = noShare;
                                someLonely.store(true, std::memory_order_relaxed);
                                continue;
                            }
                            share[i] = shareOf(bits);
                            ++placeOf[r][share[i]];
                        }
                    }
                    return true;
                },
                1))
            return false;
        std::array<std::size_t, shareCount + 1> shareStart{};
        for (std::size_t s = 0, at = 0; s < shareCount; ++s) {
            shareStart[s] = at;
            for (std::size_t r = 0; r < ranges; ++r) {
                const std::size_t counted = placeOf[r][s];
                placeOf[r][s] = at;
                at += counted;
            }
            shareStart[s + 1] = at;
        }
        struct Placed {
            FloatBits position;
            std::uint32_t vertex;
        };
        Scratch<Placed> placed(shareStart[shareCount]);
        if (!overRanges(
                ranges, threads_,
                [&](std::size_t firstRange, std::size_t endRange) {
                    for (std::size_t r = firstRange; r < endRange; ++r) {
                        for (std::size_t i = r * step; i < std::min(count, (r + 1) * step); ++i) {
                            if (endAskedAt(i)) return false;
                            if (share[i] == noShare) continue;
                            FloatBits bits;
                            positionOf(i, bits);
                            placed[placeOf[r][share[i]]++] = {bits, vertexOf(i)};
                        }
                    }
                    return true;
                },
                1))
            return false;
        std::array<std::uint32_t, shareCount> groupsInShare{};
        if (!overRanges(
                shareCount, threads_,
                [&](std::size_t firstShare, std::size_t endShare) {
                    for (std::size_t s = firstShare; s < endShare; ++s) {
                        PositionGroups table(shareStart[s + 1] - shareStart[s]);
                        for (std::size_t p = shareStart[s]; p < shareStart[s + 1]; ++p) {
                            if (endAskedAt(p)) return false;
                            groupOfVertex[placed[p].vertex] = table.groupOf(placed[p].position);
                        }
                        groupsInShare[s] = table.groups();
                    }
                    return true;
                },
                1))
            return false;
        placed = {};
        std::array<std::uint32_t, shareCount> firstOfShare{};
        for (std::size_t s = 1; s < shareCount; ++s) {
            firstOfShare[s] = firstOfShare[s - 1] + groupsInShare[s - 1];
        }
        groups = firstOfShare[shareCount - 1] + groupsInShare[shareCount - 1];
        lonely = someLonely.load();
        return overRanges(count, threads_, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                if (endAskedAt(i)) return false;
                std::uint32_t& group = groupOfVertex[vertexOf(i)];
                group = share[i] == noShare ? none : group + firstOfShare[share[i]];
            }
            return true;
        });
    }

    // The corners of each group in corner order, one after another on this thread; a
    // position that is no number is equal to none, the corner's own included.
    bool listCornersInOrder(const Scratch<std::uint32_t>& groupOfVertex, std::uint32_t groupCount) {
        const std::size_t count = corners();
        std::uint32_t groups = groupCount;
        groupOfVertex_ = nullptr;
        groupOfCorner_.resize(count);
        std::vector<std::uint32_t> groupSize(groupCount, 0);
        for (std::size_t corner = 0; corner < count; ++corner) {
            if (endAskedAt(corner)) return false;
            std::uint32_t group = groupOfVertex[indexAt(corner)];
            if (group == none) {
                group = groups++;
                groupSize.push_back(0);
            }
            ++groupSize[group];
            groupOfCorner_[corner] = group;
        }
        groupStart_.assign(groupSize.size() + 1, 0);
        for (std::size_t g = 0; g < groupSize.size(); ++g) {
            groupStart_[g + 1] = groupStart_[g] + groupSize[g];
        }
        around_.resize(count);
        std::vector<std::size_t> filled(groupStart_.begin(), groupStart_.end() - 1);
        for (std::size_t corner = 0; corner < count; ++corner) {
            around_[filled[groupOfCorner_[corner]]++] = static_cast<std::uint32_t>(corner / 3);
        }
        return true;
    }

    // The same lists over threads: the corners counted and placed through atomic counts, in
    // whatever order the threads come, then each group's list sorted back into corner order.
    bool listCornersOverThreads(const Scratch<std::uint32_t>& groupOfVertex,
                                std::uint32_t groupCount) {
        const std::size_t count = corners();
        // Every corner's group is its vertex's: none is listed.
        groupOfVertex_ = &groupOfVertex;
        std::vector<std::uint32_t> filled(groupCount, 0);
        if (!overRanges(count, threads_, [&](std::size_t begin, std::size_t end) {
                for (std::size_t corner = begin; corner < end; ++corner) {
                    if (endAskedAt(corner)) return false;
                    const std::uint32_t group = groupOfVertex[indexAt(corner)];
                    std::atomic_ref(filled[group]).fetch_add(1, std::memory_order_relaxed);
                }
                return true;
            }))
            return false;
        groupStart_.assign(std::size_t{groupCount} + 1, 0);
        for (std::size_t g = 0; g < groupCount; ++g) {
            groupStart_[g + 1] = groupStart_[g] + filled[g];
            filled[g] = 0;
        }
        around_.resize(count);
        if (!overRanges(count, threads_, [&](std::size_t begin, std::size_t end) {
                for (std::size_t corner = begin; corner < end; ++corner) {
                    if (endAskedAt(corner)) return false;
                    const std::uint32_t group = groupOfVertex[indexAt(corner)];
                    const std::uint32_t at =
                        std::atomic_ref(filled[group]).fetch_add(1, std::memory_order_relaxed);
                    around_[groupStart_[group] + at] = static_cast<std::uint32_t>(corner / 3);
                }
                return true;
            }))
            return false;
        return overRanges(groupCount, threads_, [&](std::size_t begin, std::size_t end) {
            for (std::size_t g = begin; g < end; ++g) {
                if (endAskedAt(g)) return false;
                // A few triangles a group: sorted by insertion.
                std::uint32_t* const list = around_.data() + groupStart_[g];
                const std::size_t size = groupStart_[g + 1] - groupStart_[g];
                for (std::size_t i = 1; i < size; ++i) {
                    const std::uint32_t item = list[i];
                    std::size_t j = i;
                    for (; j > 0 && list[j - 1] > item; --j) list[j] = list[j - 1];
                    list[j] = item;
                }
            }
            return true;
        });
    }

    // The normals of corners [begin, begin + made.size()), each worked out alone.
    bool normalsOf(std::size_t begin, std::span<MadeNormal> made) {
        return overRanges(made.size(), threads_, [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                if (endAskedAt(begin + i)) return false;
                made[i] = normalOf(begin + i);
            }
            return true;
        });
    }

    void release() {
        firsts_ = {};
        faces_ = {};
        units_ = {};
        groupOfCorner_ = {};
        groupStart_ = {};
        around_ = {};
    }

private:
    MadeNormal normalOf(std::size_t corner) const {
        const ModelVertex& vertex = model_.vertices[indexAt(corner)];
        if (which_ == NormalsMade::whereUnsound && hasSoundNormal(vertex))
            return {vertex.nx, vertex.ny, vertex.nz};
        const std::size_t own = corner / 3;
        // Faces weighted by their area, so a sliver does not tilt the normal.
        Vector sum{0, 0, 0};
        const std::uint32_t group =
            groupOfVertex_ ? (*groupOfVertex_)[indexAt(corner)] : groupOfCorner_[corner];
        const std::uint32_t* const others = around_.data() + groupStart_[group];
        const std::size_t otherCount = groupStart_[group + 1] - groupStart_[group];
        // Comparing every pair of faces at a point where very many meet would cost their
        // square: there the corner keeps its own face's normal.
        if (otherCount <= maxFacesCompared) {
            for (const std::uint32_t other : std::span(others, otherCount)) {
                if (dot(units_[own], units_[other]) >= creaseCosine_) {
                    sum.x += faces_[other].x, sum.y += faces_[other].y, sum.z += faces_[other].z;
                }
            }
        }
        double length = std::sqrt(dot(sum, sum));
        if (!(length > 0)) {
            sum = units_[own];
            length = std::sqrt(dot(sum, sum));
        }
        if (length > 0)
            return {float(sum.x / length), float(sum.y / length), float(sum.z / length)};
        return {0, 1, 0};
    }

    const ImportedModel& model_;
    const double creaseCosine_;
    const NormalsMade which_;
    const unsigned threads_;
    std::vector<std::size_t> firsts_;
    std::size_t triangles_ = 0;
    bool inOneRun_ = true;
    std::size_t runStart_ = 0;
    Scratch<Vector> faces_, units_;
    // The group of each corner: its vertex's, where groupOfVertex_ is given, else listed.
    const Scratch<std::uint32_t>* groupOfVertex_ = nullptr;
    std::vector<std::uint32_t> groupOfCorner_;
    std::vector<std::size_t> groupStart_;
    Scratch<std::uint32_t> around_;
};

}  // namespace

bool makeNormals(ImportedModel& model, double creaseDegrees, NormalsMade which, unsigned threads) {
    const double creaseCosine = std::cos(creaseDegrees * 3.14159265358979323846 / 180.0);
    threads = threadsFor(threads);
    VertexList vertices;
    vertices.reserve(model.vertices.size());
    // A vertex split at a crease keeps what else it carries.
    VertexExtraList extras;
    extras.reserve(model.extras.size());
    VertexSkinList skins;
    skins.reserve(model.skinWeights.size());
    VertexMorphList morphs;
    morphs.reserve(model.morphOf.size());
    VertexSplits splits(model, vertices, extras, skins, morphs);
    std::vector<std::uint32_t> stampOfVertex;
    // Written for every vertex of a mesh before its corners read it.
    Scratch<std::uint32_t> groupOfVertex(model.vertices.size());
    Scratch<MadeNormal> made[2];
    MeshNormals mesh(model, creaseCosine, which, threads);
    // Each mesh's positions are its own, in its own space: faces of two meshes that meet at a
    // point (or would, once placed) share nothing.
    std::uint32_t meshStamp = 0;
    for (const PartRange& range : meshPartRanges(model)) {
        mesh.takeTriangles(range);
        if (!mesh.makeFaces() || !mesh.groupCorners(meshStamp++, stampOfVertex, groupOfVertex))
            return false;
        const std::size_t corners = mesh.corners();
        // The normals a run of corners at a time over the threads, then their vertices in
        // corner order on this one (so that the vertices come in the order their corners do),
        // while the threads work out the next run's.
        const std::size_t runs = (corners + cornersAtOnce - 1) / cornersAtOnce;
        const auto runOf = [&](std::size_t r) {
            Scratch<MadeNormal>& buffer = made[r % 2];
            buffer.resize(std::min(cornersAtOnce, corners - r * cornersAtOnce));
            return std::span(buffer);
        };
        if (runs > 0 && !mesh.normalsOf(0, runOf(0))) return false;
        for (std::size_t r = 0; r < runs; ++r) {
            const std::span<MadeNormal> run(made[r % 2]);
            std::thread ahead;
            std::atomic<bool> aheadMade{true};
            if (r + 1 < runs) {
                const std::span<MadeNormal> next = runOf(r + 1);
                const auto makeNext = [&mesh, &aheadMade, next, r] {
                    aheadMade.store(mesh.normalsOf((r + 1) * cornersAtOnce, next));
                };
                try {
                    ahead = std::thread(makeNext);
                } catch (const std::system_error&) {
                    makeNext();
                }
            }
            const std::size_t begin = r * cornersAtOnce;
            bool ended = false;
            for (std::size_t i = 0; i < run.size() && !ended; ++i) {
                const std::size_t corner = begin + i;
                ended = endAskedAt(corner);
                std::uint32_t& stored = model.indices[mesh.slotAt(corner)];
                stored = splits.keep(stored, run[i].x, run[i].y, run[i].z);
            }
            if (ahead.joinable()) ahead.join();
            if (ended || !aheadMade.load()) return false;
        }
        mesh.release();
    }
    // Points and lines keep the normals they have, on vertices of their own numbering.
    for (const ModelPart& part : model.parts) {
        if (part.primitive == PrimitiveKind::triangles) continue;
        for (std::size_t i = part.firstIndex; i < std::size_t{part.firstIndex} + part.indexCount;
             ++i) {
            if (endAskedAt(i)) return false;
            const ModelVertex& vertex = model.vertices[model.indices[i]];
            model.indices[i] = splits.keep(model.indices[i], vertex.nx, vertex.ny, vertex.nz);
        }
    }
    model.vertices = std::move(vertices);
    model.extras = std::move(extras);
    model.skinWeights = std::move(skins);
    model.morphOf = std::move(morphs);
    return true;
}
