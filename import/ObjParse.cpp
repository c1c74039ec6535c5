// OBJ lines read as tinyobjloader reads them, in parts of the text: each part counted on a
// thread of its own, the file's shapes and materials then worked out in the file's order,
// and each part parsed straight into its place in the lists.
#include "import/ObjParse.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>
#include <thread>

#include "import/ImportLimits.h"
#include "import/ObjScan.h"
#include "import/PartThreads.h"
#include "import/own/PartedParse.h"
#include "platform/EndRequest.h"
#include "platform/LoadFailure.h"

namespace {

// How many lines a part reads between two looks at whether the run was asked to end.
constexpr std::size_t linesBetweenEndChecks = 16384;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return static_cast<unsigned>(c - '0') < 10u;
}

// The line's text is read as tinyobjloader's C-string calls read it; the end of the view
// stands for the string's NUL. A line never holds '\r' or '\n', so " \t\r" is " \t".
const char* skipBlanks(const char* p, const char* end) {
    while (p < end && isBlank(*p)) ++p;
    return p;
}
const char* toBlank(const char* p, const char* end) {
    while (p < end && !isBlank(*p)) ++p;
    return p;
}
const char* toBlankOrSlash(const char* p, const char* end) {
    while (p < end && !isBlank(*p) && *p != '/') ++p;
    return p;
}

// atoi as glibc has it (strtol cut to an int): white space first, a sign, digits; a value
// past a 64-bit long's range is held at its end. The same on every platform, so a file reads
// alike everywhere; the scan before has already refused a face's index outside an int.
int atoiOf(const char* p, const char* end) {
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    constexpr std::uint64_t longMax = std::uint64_t{INT64_MAX};
    std::uint64_t magnitude = 0;
    bool past = false;
    for (; p < end && isDigit(*p); ++p) {
        if (magnitude > (std::uint64_t{1} << 60)) {
            past = true;
        } else {
            magnitude = magnitude * 10 + std::uint64_t(*p - '0');
        }
    }
    std::int64_t value;
    if (negative) {
        value = past || magnitude > longMax ? INT64_MIN : -std::int64_t(magnitude);
    } else {
        value = past || magnitude > longMax ? INT64_MAX : std::int64_t(magnitude);
    }
    return static_cast<int>(value);
}

// tinyobjloader's own number reading (tryParseDouble), step for step, so that every value
// comes out as its bits do; it is not the nearest float of the text (from_chars is), so it
// cannot be replaced. Reads [s, sEnd) and never the character at sEnd.
bool parseDouble(const char* s, const char* sEnd, double* result) {
    if (s >= sEnd) return false;
    double mantissa = 0.0;
    int exponent = 0;
    char sign = '+';
    char exponentSign = '+';
    const char* curr = s;
    int read = 0;
    bool endNotReached = false;
    bool leadingDot = false;

    if (*curr == '+' || *curr == '-') {
        sign = *curr;
        curr++;
        if (curr != sEnd && *curr == '.') leadingDot = true;
    } else if (isDigit(*curr)) {
    } else if (*curr == '.') {
        leadingDot = true;
    } else {
        return false;
    }

    endNotReached = curr != sEnd;
    if (!leadingDot) {
        while (endNotReached && isDigit(*curr)) {
            mantissa *= 10;
            mantissa += static_cast<int>(*curr - 0x30);
            curr++;
            read++;
            endNotReached = curr != sEnd;
        }
        if (read == 0) return false;
    }
    if (!endNotReached) goto assemble;

    if (*curr == '.') {
        curr++;
        read = 1;
        endNotReached = curr != sEnd;
        while (endNotReached && isDigit(*curr)) {
            static const double powers[] = {
                1.0, 0.1, 0.01, 0.001, 0.0001, 0.00001, 0.000001, 0.0000001,
            };
            const int entries = sizeof powers / sizeof powers[0];
            mantissa += static_cast<int>(*curr - 0x30) *
                        (read < entries ? powers[read] : std::pow(10.0, -read));
            read++;
            curr++;
            endNotReached = curr != sEnd;
        }
    } else if (*curr == 'e' || *curr == 'E') {
    } else {
        goto assemble;
    }
    if (!endNotReached) goto assemble;

    if (*curr == 'e' || *curr == 'E') {
        curr++;
        endNotReached = curr != sEnd;
        if (endNotReached && (*curr == '+' || *curr == '-')) {
            exponentSign = *curr;
            curr++;
        } else if (endNotReached && isDigit(*curr)) {
        } else {
            return false;
        }
        read = 0;
        endNotReached = curr != sEnd;
        while (endNotReached && isDigit(*curr)) {
            if (exponent > (2147483647 / 10)) return false;
            exponent *= 10;
            exponent += static_cast<int>(*curr - 0x30);
            curr++;
            read++;
            endNotReached = curr != sEnd;
        }
        exponent *= (exponentSign == '+' ? 1 : -1);
        if (read == 0) return false;
    }

assemble:
    *result = (sign == '+' ? 1 : -1) *
              (exponent ? std::ldexp(mantissa * std::pow(5.0, exponent), exponent) : mantissa);
    return true;
}

// The next word as a number, or fallback where it is none (parseReal).
float realOf(const char*& p, const char* end, double fallback) {
    p = skipBlanks(p, end);
    const char* const stop = toBlank(p, end);
    double value = fallback;
    parseDouble(p, stop, &value);
    p = stop;
    return static_cast<float>(value);
}
bool realInto(const char*& p, const char* end, float& out) {
    p = skipBlanks(p, end);
    const char* const stop = toBlank(p, end);
    double value;
    const bool read = parseDouble(p, stop, &value);
    if (read) out = static_cast<float>(value);
    p = stop;
    return read;
}

// The next word (parseString).
std::string wordOf(const char*& p, const char* end) {
    p = skipBlanks(p, end);
    const char* const stop = toBlank(p, end);
    std::string word(p, stop);
    p = stop;
    return word;
}

// A corner's indices as written; 0 where it gives none.
struct RawCorner {
    int position = 0, texcoord = 0, normal = 0;
};

// One corner of a face, line or points (parseTriple's walk). False where an index is 0 or
// no number, which tinyobjloader refuses.
bool readCorner(const char*& p, const char* end, RawCorner& corner) {
    corner = RawCorner{};
    if ((corner.position = atoiOf(p, end)) == 0) return false;
    p = toBlankOrSlash(p, end);
    if (p == end || *p != '/') return true;
    ++p;
    if (p < end && *p == '/') {
        ++p;
        if ((corner.normal = atoiOf(p, end)) == 0) return false;
        p = toBlankOrSlash(p, end);
        return true;
    }
    if ((corner.texcoord = atoiOf(p, end)) == 0) return false;
    p = toBlankOrSlash(p, end);
    if (p == end || *p != '/') return true;
    ++p;
    if ((corner.normal = atoiOf(p, end)) == 0) return false;
    p = toBlankOrSlash(p, end);
    return true;
}

// An index from 1, or counting back from the count before its line, from 0 (fixIndex).
int fromOne(int index, std::size_t before) {
    return index > 0 ? index - 1 : static_cast<int>(before) + index;
}

// The lists' lengths before a line.
struct Counts {
    std::size_t positions = 0, texcoords = 0, normals = 0;
};

tinyobj::index_t resolved(const RawCorner& raw, const Counts& before) {
    tinyobj::index_t index;
    index.vertex_index = fromOne(raw.position, before.positions);
    index.normal_index = raw.normal != 0 ? fromOne(raw.normal, before.normals) : -1;
    index.texcoord_index = raw.texcoord != 0 ? fromOne(raw.texcoord, before.texcoords) : -1;
    return index;
}

// One line as tinyobjloader's reading has it: it ends at '\n', "\r\n" or '\r', and a NUL
// ends what is read of it. Returns where the next line starts.
const char* lineAt(const char* p, const char* textEnd, const char*& lineEnd) {
    const char* q = p;
    while (q < textEnd) {
        const char c = *q;
        if (static_cast<unsigned char>(c) <= '\r' && (c == '\n' || c == '\r' || c == '\0')) break;
        ++q;
    }
    lineEnd = q;
    while (q < textEnd && *q != '\n' && *q != '\r') ++q;
    if (q < textEnd) q += *q == '\r' && q + 1 < textEnd && q[1] == '\n' ? 2 : 1;
    return q;
}

enum class Kind {
    none,
    position,
    normal,
    texcoord,
    line,
    points,
    face,
    usemtl,
    mtllib,
    group,
    object,
    smoothing
};

// What the line says, p moved past its keyword as tinyobjloader moves past it. Its order of
// tests is tinyobjloader's: "usemtl" needs no blank after it, a group keeps its "g".
Kind kindOf(const char*& p, const char* end) {
    p = skipBlanks(p, end);
    const std::size_t length = std::size_t(end - p);
    if (length == 0 || *p == '#') return Kind::none;
    const auto blankAt = [&](std::size_t i) { return i < length && isBlank(p[i]); };
    const auto move = [&](std::size_t by, Kind kind) {
        p += by;
        return kind;
    };
    switch (p[0]) {
        case 'v':
            if (blankAt(1)) return move(2, Kind::position);
            if (length > 1 && p[1] == 'n' && blankAt(2)) return move(3, Kind::normal);
            if (length > 1 && p[1] == 't' && blankAt(2)) return move(3, Kind::texcoord);
            return Kind::none;
        case 'l':
            return blankAt(1) ? move(2, Kind::line) : Kind::none;
        case 'p':
            return blankAt(1) ? move(2, Kind::points) : Kind::none;
        case 'f':
            return blankAt(1) ? move(2, Kind::face) : Kind::none;
        case 'u':
            return length >= 6 && std::memcmp(p, "usemtl", 6) == 0 ? move(6, Kind::usemtl)
                                                                   : Kind::none;
        case 'm':
            return length >= 6 && std::memcmp(p, "mtllib", 6) == 0 && blankAt(6)
                       ? move(7, Kind::mtllib)
                       : Kind::none;
        case 'g':
            return blankAt(1) ? Kind::group : Kind::none;
        case 'o':
            return blankAt(1) ? move(2, Kind::object) : Kind::none;
        case 's':
            return blankAt(1) ? move(2, Kind::smoothing) : Kind::none;
        default:
            return Kind::none;
    }
}

// A group line's name: its words after the "g", one blank between each.
std::string groupName(const char* p, const char* end) {
    std::string name;
    wordOf(p, end);
    p = skipBlanks(p, end);
    while (p < end) {
        if (!name.empty()) name += ' ';
        name += wordOf(p, end);
        p = skipBlanks(p, end);
    }
    return name;
}

// An mtllib line's names: split at ' ', '\' escaping the character after it (SplitString).
std::vector<std::string> fileNames(const char* p, const char* end) {
    std::vector<std::string> names;
    std::string name;
    bool escaping = false;
    for (; p < end; ++p) {
        const char c = *p;
        if (escaping) {
            escaping = false;
        } else if (c == '\\') {
            escaping = true;
            continue;
        } else if (c == ' ') {
            if (!name.empty()) names.push_back(name);
            name.clear();
            continue;
        }
        name += c;
    }
    names.push_back(name);
    return names;
}

// Where a run of faces goes: into which shape's mesh, from which corner and face, with
// which material and smoothing group. Counted in the first pass, placed by the plan.
struct Run {
    std::size_t faces = 0;    // every face line of the run
    std::size_t kept = 0;     // those of three corners or more, which the mesh keeps
    std::size_t corners = 0;  // of the kept faces
    tinyobj::mesh_t* mesh = nullptr;
    std::size_t shape = 0;
    std::size_t firstCorner = 0, firstFace = 0;
    int material = -1;
    unsigned smoothing = 0;
};

// What a line other than a value or a face says, kept in the first pass for the plan.
struct Event {
    enum class Type { faces, line, points, usemtl, mtllib, group, object, smoothing, broken };
    Type type;
    std::size_t line;   // from 1, within its part
    Counts before;      // within its part
    std::size_t first;  // faces: its run; line, points: its corners in the part's pool
    std::size_t count;  // line, points: how many corners
    unsigned smoothing;
    std::string text;  // usemtl's, a group's or an object's name; broken: the corner
    std::vector<std::string> files;
};

// A part of the text, from a line's start to a line's start.
struct Part {
    const char* begin = nullptr;
    const char* end = nullptr;
    // First pass: its counts, and what it says beside values and faces.
    std::size_t lines = 0;
    Counts counts;
    std::vector<Event> events;
    std::vector<RawCorner> pool;
    std::vector<Run> runs;
    // Where its lines and values start in the file's.
    std::size_t firstLine = 0;
    Counts first;
    // Second pass: its colours, while every position in it has one.
    std::vector<float> colours;
    bool allColoured = true;
    bool failed = false;  // out of memory, or past the allowance
};

// What the parts share as they are worked on.
struct Shared {
    std::uint64_t allowance = 0;
    std::atomic<std::uint64_t> taken{0};
    std::atomic<bool> asked{false};
    std::atomic<bool> outOfMemory{false};
    std::atomic<bool> pastAllowance{false};
};

bool endAsked(std::size_t line, Shared& shared) {
    if (line % linesBetweenEndChecks != 0 || !endRequest::wasAsked()) return false;
    shared.asked = true;
    return true;
}

// The first pass over a part: its lines and values counted, its faces' corners counted and
// checked, and the rest kept as events. Stops at a broken corner, which the plan reports.
class PartCount {
public:
    PartCount(Part& part, Shared& shared) : part(part), shared(shared) {}

    void run() {
        const char* p = part.begin;
        while (p < part.end) {
            const char* lineEnd;
            const char* c = p;
            p = lineAt(p, part.end, lineEnd);
            ++part.lines;
            if (endAsked(part.lines, shared)) return;
            if (!take(c, lineEnd)) return;
        }
    }

private:
    bool take(const char* c, const char* end) {
        switch (kindOf(c, end)) {
            case Kind::position:
                ++part.counts.positions;
                return true;
            case Kind::normal:
                ++part.counts.normals;
                return true;
            case Kind::texcoord:
                ++part.counts.texcoords;
                return true;
            case Kind::face:
                return face(skipBlanks(c, end), end);
            case Kind::line:
                return corners(Event::Type::line, c, end);
            case Kind::points:
                return corners(Event::Type::points, c, end);
            case Kind::usemtl:
                add(Event::Type::usemtl).text = wordOf(c, end);
                return charge(part.events.back());
            case Kind::mtllib:
                add(Event::Type::mtllib).files = fileNames(c, end);
                return charge(part.events.back());
            case Kind::group:
                add(Event::Type::group).text = groupName(c, end);
                return charge(part.events.back());
            case Kind::object:
                add(Event::Type::object).text = std::string(c, end);
                return charge(part.events.back());
            case Kind::smoothing:
                return smoothing(c, end);
            case Kind::none:
                return true;
        }
        return true;
    }

    bool face(const char* c, const char* end) {
        std::size_t corners = 0;
        RawCorner raw;
        while (c < end) {
            const char* const at = c;
            if (!readCorner(c, end, raw)) return broken('f', at, end);
            ++corners;
            c = skipBlanks(c, end);
        }
        if (part.events.empty() || part.events.back().type != Event::Type::faces) {
            add(Event::Type::faces).first = part.runs.size();
            part.runs.emplace_back();
            if (!charge(part.events.back(), sizeof(Run))) return false;
        }
        Run& run = part.runs.back();
        ++run.faces;
        if (corners >= 3) {
            ++run.kept;
            run.corners += corners;
        }
        return true;
    }

    bool corners(Event::Type type, const char* c, const char* end) {
        const std::size_t first = part.pool.size();
        RawCorner raw;
        while (c < end) {
            const char* const at = c;
            if (!readCorner(c, end, raw)) {
                part.pool.resize(first);
                return broken(type == Event::Type::line ? 'l' : 'p', at, end);
            }
            part.pool.push_back(raw);
            c = skipBlanks(c, end);
        }
        Event& event = add(type);
        event.first = first;
        event.count = part.pool.size() - first;
        return charge(event, event.count * sizeof(RawCorner));
    }

    bool smoothing(const char* c, const char* end) {
        c = skipBlanks(c, end);
        if (c == end) return true;
        unsigned group;
        if (end - c >= 3 && std::memcmp(c, "off", 3) == 0) {
            group = 0;
        } else {
            const int read = atoiOf(c, end);
            group = read < 0 ? 0u : static_cast<unsigned>(read);
        }
        add(Event::Type::smoothing).smoothing = group;
        return charge(part.events.back());
    }

    // A corner tinyobjloader refuses; the plan says so if no earlier part stopped first.
    bool broken(char keyword, const char* at, const char* end) {
        Event& event = add(Event::Type::broken);
        event.text.assign(1, keyword);
        event.text.append(at, toBlank(at, end));
        return false;
    }

    Event& add(Event::Type type) {
        part.events.push_back(Event{type, part.lines, part.counts, 0, 0, 0, {}, {}});
        return part.events.back();
    }

    // Counts what the event keeps against the allowance.
    bool charge(const Event& event, std::size_t more = 0) {
        std::uint64_t bytes = sizeof(Event) + more + event.text.size();
        for (const std::string& file : event.files) bytes += sizeof(std::string) + file.size();
        if (shared.taken.fetch_add(bytes) + bytes > shared.allowance) {
            shared.pastAllowance = true;
            part.failed = true;
            return false;
        }
        return !shared.pastAllowance;
    }

    Part& part;
    Shared& shared;
};

// The file's order worked out on one thread from the parts' events, as LoadObj's one pass
// does it: which shape each run of faces lands in and where, with which material; the
// materials read; the lines and points put in their shapes.
class Plan {
public:
    Plan(std::vector<Part>& parts, const ObjParseInput& input,
         std::vector<tinyobj::material_t>& materials, LoadFailure& failure)
        : parts(parts), input(input), materials(materials), failure(failure) {
        made.emplace_back();
    }

    bool run(std::vector<tinyobj::shape_t>& shapes) {
        for (Part& part : parts) {
            for (const Event& event : part.events) {
                if (!take(part, event)) return false;
            }
        }
        const bool exported = exportGroup();
        if (exported || made.back().corners > 0) pushed.push_back(made.size() - 1);
        return place(shapes);
    }

private:
    struct Made {
        tinyobj::shape_t shape;
        std::size_t corners = 0, kept = 0;
    };
    struct Waiting {
        Run* run;
        unsigned smoothing;
    };
    struct Corners {
        std::size_t first, count;  // in the plan's pool
    };

    bool take(Part& part, const Event& event) {
        Counts before = part.first;
        before.positions += event.before.positions;
        before.texcoords += event.before.texcoords;
        before.normals += event.before.normals;
        switch (event.type) {
            case Event::Type::faces:
                runs.push_back({&part.runs[event.first], smoothing});
                return true;
            case Event::Type::line:
            case Event::Type::points: {
                Corners corners{pool.size(), event.count};
                for (std::size_t i = 0; i < event.count; ++i)
                    pool.push_back(resolved(part.pool[event.first + i], before));
                (event.type == Event::Type::line ? lines : points).push_back(corners);
                return true;
            }
            case Event::Type::usemtl: {
                const auto found = materialIds.find(event.text);
                const int id = found != materialIds.end() ? found->second : -1;
                if (id != material) {
                    exportGroup();
                    runs.clear();
                    material = id;
                }
                return true;
            }
            case Event::Type::mtllib:
                readMaterials(event.files);
                return true;
            case Event::Type::group:
                if (!startShape(false)) return false;
                name = event.text;
                return true;
            case Event::Type::object:
                if (!startShape(true)) return false;
                name = event.text;
                return true;
            case Event::Type::smoothing:
                smoothing = event.smoothing;
                return true;
            case Event::Type::broken: {
                const char keyword = event.text[0];
                failure.set("line %zu: \"%.40s\" is no corner of %s: an index is 0 or no number",
                            part.firstLine + event.line, event.text.c_str() + 1,
                            keyword == 'f'   ? "a face"
                            : keyword == 'l' ? "a line"
                                             : "points");
                return false;
            }
        }
        return true;
    }

    // A group or object line: the shape so far kept if it has what the line asks for.
    bool startShape(bool object) {
        exportGroup();
        const Made& shape = made.back();
        if (shape.corners > 0 ||
            (object && (!shape.shape.lines.indices.empty() || !shape.shape.points.indices.empty())))
            pushed.push_back(made.size() - 1);
        runs.clear();
        lines.clear();
        points.clear();
        made.emplace_back();
        return true;
    }

    // The faces, lines and points waiting, put into the shape (exportGroupsToShape). The
    // faces wait no more after it; the lines and points do until the next group or object.
    bool exportGroup() {
        if (runs.empty() && lines.empty() && points.empty()) return false;
        Made& shape = made.back();
        shape.shape.name = name;
        for (const Waiting& waiting : runs) {
            Run& run = *waiting.run;
            run.shape = made.size() - 1;
            run.firstCorner = shape.corners;
            run.firstFace = shape.kept;
            run.material = material;
            run.smoothing = waiting.smoothing;
            shape.corners += run.corners;
            shape.kept += run.kept;
        }
        for (const Corners& line : lines) {
            if (!allowCorners(line.count)) return true;
            shape.shape.lines.indices.insert(
                shape.shape.lines.indices.end(), pool.begin() + std::ptrdiff_t(line.first),
                pool.begin() + std::ptrdiff_t(line.first + line.count));
            shape.shape.lines.num_line_vertices.push_back(int(line.count));
        }
        for (const Corners& point : points) {
            if (!allowCorners(point.count)) return true;
            shape.shape.points.indices.insert(
                shape.shape.points.indices.end(), pool.begin() + std::ptrdiff_t(point.first),
                pool.begin() + std::ptrdiff_t(point.first + point.count));
        }
        return true;
    }

    // The lines and points go into every shape exported until the next group or object, as
    // LoadObj puts them: what that makes of them is bounded as a model's indices are.
    bool allowCorners(std::size_t count) {
        lineCorners += count;
        if (lineCorners <= importLimits::indices) return true;
        tooManyCorners = true;
        return false;
    }

    // LoadObj's mtllib: the first of the names not read before that reads is read.
    void readMaterials(const std::vector<std::string>& files) {
        if (input.materials == nullptr) return;
        for (const std::string& file : files) {
            if (materialFiles.count(file) > 0) continue;
            std::string warnings, errors;
            if ((*input.materials)(file, &materials, &materialIds, &warnings, &errors)) {
                materialFiles.insert(file);
                break;
            }
        }
    }

    // The shapes kept, their meshes made as long as their runs need, each run pointed there.
    bool place(std::vector<tinyobj::shape_t>& shapes) {
        if (tooManyCorners) {
            failure.set("more than %llu corners of lines and points",
                        static_cast<unsigned long long>(importLimits::indices));
            return false;
        }
        std::vector<std::size_t> placeOf(made.size(), SIZE_MAX);
        shapes.clear();
        shapes.reserve(pushed.size());
        for (const std::size_t index : pushed) {
            placeOf[index] = shapes.size();
            Made& shape = made[index];
            shapes.push_back(std::move(shape.shape));
            tinyobj::mesh_t& mesh = shapes.back().mesh;
            mesh.indices.resize(shape.corners);
            mesh.num_face_vertices.resize(shape.kept);
            mesh.material_ids.resize(shape.kept);
            mesh.smoothing_group_ids.resize(shape.kept);
        }
        for (Part& part : parts) {
            for (Run& run : part.runs) {
                const std::size_t at = placeOf[run.shape];
                run.mesh = at == SIZE_MAX || run.kept == 0 ? nullptr : &shapes[at].mesh;
            }
        }
        return true;
    }

    std::vector<Part>& parts;
    const ObjParseInput& input;
    std::vector<tinyobj::material_t>& materials;
    LoadFailure& failure;

    std::vector<Made> made;  // every shape begun; the last is the one being filled
    std::vector<std::size_t> pushed;
    std::vector<Waiting> runs;
    std::vector<Corners> lines, points;
    std::vector<tinyobj::index_t> pool;
    std::map<std::string, int> materialIds;
    std::set<std::string> materialFiles;
    std::string name;
    int material = -1;
    unsigned smoothing = 0;
    std::size_t lineCorners = 0;
    bool tooManyCorners = false;
};

// The second pass over a part: its values parsed into their places, its faces' corners into
// the meshes the plan made for them.
class PartFill {
public:
    PartFill(Part& part, tinyobj::attrib_t& attrib, Shared& shared)
        : part(part), attrib(attrib), shared(shared), counts(part.first) {}

    void run() {
        nextRun();
        const char* p = part.begin;
        std::size_t lines = 0;
        while (p < part.end) {
            const char* lineEnd;
            const char* c = p;
            p = lineAt(p, part.end, lineEnd);
            if (endAsked(++lines, shared)) return;
            take(c, lineEnd);
        }
    }

private:
    void take(const char* c, const char* end) {
        switch (kindOf(c, end)) {
            case Kind::position: {
                float* const v = &attrib.vertices[3 * counts.positions++];
                v[0] = realOf(c, end, 0.0);
                v[1] = realOf(c, end, 0.0);
                v[2] = realOf(c, end, 0.0);
                float rgb[3];
                const bool coloured = realInto(c, end, rgb[0]) && realInto(c, end, rgb[1]) &&
                                      realInto(c, end, rgb[2]);
                colour(coloured, rgb);
                return;
            }
            case Kind::normal: {
                float* const n = &attrib.normals[3 * counts.normals++];
                n[0] = realOf(c, end, 0.0);
                n[1] = realOf(c, end, 0.0);
                n[2] = realOf(c, end, 0.0);
                return;
            }
            case Kind::texcoord: {
                float* const t = &attrib.texcoords[2 * counts.texcoords++];
                t[0] = realOf(c, end, 0.0);
                t[1] = realOf(c, end, 0.0);
                return;
            }
            case Kind::face:
                face(skipBlanks(c, end), end);
                return;
            default:
                return;
        }
    }

    void colour(bool coloured, const float* rgb) {
        if (!part.allColoured) return;
        if (!coloured) {
            part.allColoured = false;
            std::vector<float>().swap(part.colours);
            return;
        }
        try {
            part.colours.insert(part.colours.end(), rgb, rgb + 3);
        } catch (const std::bad_alloc&) {
            shared.outOfMemory = true;
            part.failed = true;
            part.allColoured = false;
        }
    }

    void face(const char* c, const char* end) {
        std::size_t corners = 0;
        RawCorner raw;
        tinyobj::index_t* const out = mesh != nullptr ? mesh->indices.data() + cornerAt : nullptr;
        const std::size_t room = mesh != nullptr ? mesh->indices.size() - cornerAt : 0;
        first[0] = first[1] = {};
        while (c < end && readCorner(c, end, raw)) {
            const tinyobj::index_t index = resolved(raw, counts);
            // A face of fewer than three corners is dropped: its first two wait aside.
            if (corners < 2) {
                first[corners] = index;
            } else {
                if (corners == 2 && room >= 2) {
                    out[0] = first[0];
                    out[1] = first[1];
                }
                if (corners < room) out[corners] = index;
            }
            ++corners;
            c = skipBlanks(c, end);
        }
        if (corners >= 3 && mesh != nullptr) {
            mesh->num_face_vertices[faceAt] = static_cast<unsigned char>(corners);
            mesh->material_ids[faceAt] = current->material;
            mesh->smoothing_group_ids[faceAt] = current->smoothing;
            ++faceAt;
            cornerAt += corners;
        }
        if (--facesLeft == 0) nextRun();
    }

    void nextRun() {
        if (runIndex == part.runs.size()) {
            current = nullptr;
            mesh = nullptr;
            facesLeft = SIZE_MAX;
            return;
        }
        current = &part.runs[runIndex++];
        mesh = current->mesh;
        cornerAt = current->firstCorner;
        faceAt = current->firstFace;
        facesLeft = current->faces;
    }

    Part& part;
    tinyobj::attrib_t& attrib;
    Shared& shared;
    Counts counts;
    std::size_t runIndex = 0;
    const Run* current = nullptr;
    tinyobj::mesh_t* mesh = nullptr;
    std::size_t cornerAt = 0, faceAt = 0, facesLeft = 0;
    tinyobj::index_t first[2] = {};
};

// The text cut into parts where the scan cuts it.
std::vector<Part> partsOf(const char* text, std::size_t size, std::size_t count) {
    const std::vector<std::size_t> cuts =
        objPartCuts(reinterpret_cast<const unsigned char*>(text), size, count);
    std::vector<Part> parts(count);
    for (std::size_t i = 0; i < count; ++i) {
        parts[i].begin = text + cuts[i];
        parts[i].end = text + cuts[i + 1];
    }
    return parts;
}

}  // namespace

bool parseObjText(const ObjParseInput& input, tinyobj::attrib_t& attrib,
                  std::vector<tinyobj::shape_t>& shapes,
                  std::vector<tinyobj::material_t>& materials, LoadFailure& failure) {
    attrib = tinyobj::attrib_t{};
    shapes.clear();
    const char* const text = reinterpret_cast<const char*>(input.text);
    const std::size_t count =
        std::max<std::size_t>(1, std::min(meshText::partsFor(input.size, unsigned(input.parts)),
                                          std::max<std::size_t>(input.size, 1)));
    Shared shared;
    shared.allowance = input.allowance;
    try {
        std::vector<Part> parts = partsOf(text, input.size, count);
        runParts(count, [&](std::size_t index) {
            try {
                PartCount(parts[index], shared).run();
            } catch (const std::bad_alloc&) {
                parts[index].failed = true;
                shared.outOfMemory = true;
            }
        });
        if (shared.asked) return false;
        // A part stops at its first broken corner: the first in the file is reported, with
        // what the parts before it say.
        std::size_t lastPart = count;
        Counts total;
        std::size_t lines = 0;
        for (std::size_t i = 0; i < count; ++i) {
            Part& part = parts[i];
            part.firstLine = lines;
            part.first = total;
            lines += part.lines;
            total.positions += part.counts.positions;
            total.texcoords += part.counts.texcoords;
            total.normals += part.counts.normals;
            if (!part.events.empty() && part.events.back().type == Event::Type::broken) {
                lastPart = i + 1;
                break;
            }
        }
        if (lastPart == count) {
            if (shared.outOfMemory) {
                failure.set("too little memory for the file's groups, lines and points");
                return false;
            }
            if (shared.pastAllowance) {
                failure.set(
                    "the file's groups, materials, lines and points take more than the "
                    "%llu bytes left to the model",
                    static_cast<unsigned long long>(input.allowance));
                return false;
            }
        } else {
            parts.resize(lastPart);
        }
        Plan plan(parts, input, materials, failure);
        if (!plan.run(shapes)) return false;

        attrib.vertices.resize(3 * total.positions);
        attrib.normals.resize(3 * total.normals);
        attrib.texcoords.resize(2 * total.texcoords);
        runParts(count, [&](std::size_t index) { PartFill(parts[index], attrib, shared).run(); });
        if (shared.asked) return false;
        if (shared.outOfMemory) {
            failure.set("too little memory for the file's vertex colours");
            return false;
        }
        const bool allColoured = std::all_of(parts.begin(), parts.end(),
                                             [](const Part& part) { return part.allColoured; });
        if (allColoured) {
            attrib.colors.reserve(3 * total.positions);
            for (Part& part : parts) {
                attrib.colors.insert(attrib.colors.end(), part.colours.begin(), part.colours.end());
                std::vector<float>().swap(part.colours);
            }
        }
    } catch (const std::bad_alloc&) {
        failure.set("too little memory for the file's values and faces");
        return false;
    }
    return true;
}
