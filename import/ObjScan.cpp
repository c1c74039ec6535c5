// The OBJ text checked line by line, with the parser's own idea of a line: it ends at '\n',
// "\r\n" or '\r', and a NUL ends what the parser reads of it.
#include "import/ObjScan.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "import/PartThreads.h"
#include "import/own/PartedParse.h"
#include "platform/LoadFailure.h"

namespace {

bool isBlank(unsigned char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// At most a few dozen characters of the file's text, quotable in a reason line.
std::string shown(const unsigned char* begin, const unsigned char* end) {
    constexpr std::size_t quoted = 24;
    std::string text;
    for (const unsigned char* c = begin; c < end; ++c) {
        if (text.size() >= quoted) {
            text += "...";
            break;
        }
        if (*c >= 0x20 && *c < 0x7f && *c != '"' && *c != '\\') {
            text += char(*c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", *c);
            text += escaped;
        }
    }
    return text;
}

// The lists a face's corner indexes.
enum List { positions, texcoords, normals };
constexpr const char* listNames[] = {"vertex", "texture coordinate", "normal"};

struct Counts {
    std::size_t of[3] = {0, 0, 0};
};

// A line refused, kept until its place in the whole file is known.
struct Refusal {
    std::size_t line = 0;  // in its part, from 1
    std::string reason;    // what follows "line N: "; empty for an index past the start
    // An index counting back past the start: its list, its value and the entries before it.
    int list = -1;
    long long value = 0;
    std::size_t before = 0;
};

// A corner counting back past the start of what its part holds: whether it is past the
// file's start is known once the parts before are counted. Only those that count back
// further than every one before in the part are kept: the first of the file past its start
// is always one of them.
struct Deferred {
    std::uint64_t order = 0;  // among the part's deferred corners and its refusal
    std::size_t line = 0;
    long long value = 0;
    std::size_t before = 0;      // entries of its list in the part before its line
    std::uint64_t faces = 0;     // the part's faces before its line
    std::size_t largeFaces = 0;  // and its large faces
    std::size_t past() const { return std::size_t(-value) - before; }
};

struct MaterialLine {
    std::size_t line;
    unsigned char* begin;
    unsigned char* end;
};

// A stretch of the text that begins at a line's start and ends after a line's end.
struct Part {
    unsigned char* begin = nullptr;
    unsigned char* end = nullptr;

    std::size_t lines = 0;
    Counts counts;
    ObjFaces faces;  // places counted from the part's first face
    bool refused = false;
    Refusal refusal;
    std::uint64_t refusalOrder = 0;
    std::vector<Deferred> deferred[3];
    std::vector<MaterialLine> materialLines;
    // Where the part stopped with too many deferred corners kept: the rest is scanned once
    // the entries before it are known.
    unsigned char* rest = nullptr;
    bool outOfMemory = false;
};

// A part keeps at most this many deferred corners; an exporter's relative indices leave a
// few at the part's start, and a text that leaves more is scanned on in order.
constexpr std::size_t deferredLimit = 1024;

class LineCheck {
public:
    LineCheck(std::size_t line, Part& part, const Counts* known, std::uint64_t& order)
        : line(line), part(part), known(known), order(order) {}

    // The number that begins at begin and runs to end, whole, as a finite float.
    bool number(const unsigned char* begin, const unsigned char* end) {
        const unsigned char* from = begin;
        // The parser takes a '+'; from_chars does not.
        if (from + 1 < end && *from == '+' && (isDigit(from[1]) || from[1] == '.')) ++from;
        double value = 0;
        const char* const last = reinterpret_cast<const char*>(end);
        const auto [stop, error] =
            std::from_chars(reinterpret_cast<const char*>(from), last, value);
        if (error == std::errc::result_out_of_range)
            return refuse("is out of a float's range", begin, end);
        if (error != std::errc() || stop != last || !std::isfinite(value))
            return refuse("is not a number", begin, end);
        if (std::fabs(value) > FLT_MAX) return refuse("is out of a float's range", begin, end);
        return true;
    }

    // One index of a face's corner into list, whose entries before this line the part counts.
    bool index(const unsigned char* begin, const unsigned char* end, List list) {
        const unsigned char* digits = begin;
        if (digits < end && (*digits == '+' || *digits == '-')) ++digits;
        if (digits == end) return refuse("is not an index", begin, end);
        long long value = 0;
        for (const unsigned char* c = digits; c < end; ++c) {
            if (!isDigit(*c)) return refuse("is not an index", begin, end);
            value = value * 10 + (*c - '0');
            if (value > INT_MAX) return refuse("is out of an index's range", begin, end);
        }
        if (*begin == '-') value = -value;
        if (value == 0) {
            part.refusal.reason =
                std::string("a face names ") + listNames[list] + " 0; they count from 1";
            return stop();
        }
        const std::size_t before = part.counts.of[list];
        if (value >= 0 || std::size_t(-value) <= before) return true;
        if (known) {
            if (std::size_t(-value) <= known->of[list] + before) return true;
            part.refusal.list = list;
            part.refusal.value = value;
            part.refusal.before = known->of[list] + before;
            return stop();
        }
        std::vector<Deferred>& deferred = part.deferred[list];
        if (deferred.empty() || std::size_t(-value) - before > deferred.back().past()) {
            deferred.push_back(
                {order++, line, value, before, part.faces.count, part.faces.large.size()});
        }
        return true;
    }

    // "line N: "TEXT" what", TEXT the file's own.
    bool refuse(const char* what, const unsigned char* begin, const unsigned char* end) {
        std::string& reason = part.refusal.reason;
        reason.assign(1, '"');
        reason += shown(begin, end);
        reason += "\" ";
        reason += what;
        return stop();
    }

private:
    bool stop() {
        part.refused = true;
        part.refusal.line = line;
        part.refusalOrder = order++;
        return false;
    }

    std::size_t line;
    Part& part;
    const Counts* known;
    std::uint64_t& order;
};

// The words of [begin, end), split at blanks, each handed to take until it refuses one;
// fields caps how many are looked at.
template <typename Take>
bool eachWord(const unsigned char* begin, const unsigned char* end, std::size_t fields, Take take) {
    const unsigned char* c = begin;
    for (std::size_t taken = 0; taken < fields; ++taken) {
        while (c < end && isBlank(*c)) ++c;
        if (c == end) return true;
        const unsigned char* word = c;
        while (c < end && !isBlank(*c)) ++c;
        if (!take(word, c)) return false;
    }
    return true;
}

// One corner of a face: v, v/vt, v//vn or v/vt/vn.
bool corner(LineCheck& check, const unsigned char* begin, const unsigned char* end) {
    const unsigned char* field[3];
    const unsigned char* fieldEnd[3];
    int fields = 0;
    const unsigned char* c = begin;
    for (;;) {
        if (fields == 3) return check.refuse("is not a face's corner", begin, end);
        field[fields] = c;
        while (c < end && *c != '/') ++c;
        fieldEnd[fields++] = c;
        if (c == end) break;
        ++c;
    }
    if (!check.index(field[0], fieldEnd[0], positions)) return false;
    if (fields >= 2 && (field[1] != fieldEnd[1] || fields == 2) &&
        !check.index(field[1], fieldEnd[1], texcoords))
        return false;
    if (fields == 3 && !check.index(field[2], fieldEnd[2], normals)) return false;
    return true;
}

bool startsWith(const unsigned char* begin, const unsigned char* end, const char* word,
                std::size_t length) {
    return std::size_t(end - begin) > length && std::equal(word, word + length, begin) &&
           isBlank(begin[length]);
}

// Scans the part's lines up to its first refusal. With known, the entries of each list
// before the part, an index past the start is refused at once; without, it is deferred.
void scanPart(Part& part, const Counts* known) {
    std::uint64_t order = 0;
    unsigned char* const data = part.begin;
    const std::size_t size = std::size_t(part.end - part.begin);
    std::size_t start = 0;
    while (start < size) {
        std::size_t stop = start;
        while (stop < size && data[stop] != '\n' && data[stop] != '\r') ++stop;
        std::size_t next = stop + 1;
        if (stop < size && data[stop] == '\r' && next < size && data[next] == '\n') ++next;
        unsigned char* begin = data + start;
        unsigned char* end = data + stop;
        for (unsigned char* c = begin; c < end; ++c) {
            if (*c == '\0') {
                end = c;
                break;
            }
        }
        while (begin < end && isBlank(*begin)) ++begin;
        const std::size_t line = part.lines + 1;
        LineCheck check(line, part, known, order);
        const auto number = [&](const unsigned char* b, const unsigned char* e) {
            return check.number(b, e);
        };
        if (startsWith(begin, end, "v", 1)) {
            if (!eachWord(begin + 2, end, 3, number)) return;
            ++part.counts.of[positions];
        } else if (startsWith(begin, end, "vt", 2)) {
            if (!eachWord(begin + 3, end, 2, number)) return;
            ++part.counts.of[texcoords];
        } else if (startsWith(begin, end, "vn", 2)) {
            if (!eachWord(begin + 3, end, 3, number)) return;
            ++part.counts.of[normals];
        } else if (startsWith(begin, end, "f", 1)) {
            std::size_t kept[3];
            for (int list = 0; list < 3; ++list) kept[list] = part.deferred[list].size();
            std::size_t corners = 0;
            const bool read = eachWord(begin + 2, end, SIZE_MAX,
                                       [&](const unsigned char* b, const unsigned char* e) {
                                           ++corners;
                                           return corner(check, b, e);
                                       });
            if (!read) return;
            if (part.deferred[0].size() + part.deferred[1].size() + part.deferred[2].size() >
                deferredLimit) {
                // The line is scanned again in order, with what it defers here forgotten.
                for (int list = 0; list < 3; ++list) part.deferred[list].resize(kept[list]);
                part.rest = data + start;
                return;
            }
            // The parser drops a face of fewer corners.
            if (corners >= 3) {
                if (corners > 0xFF)
                    part.faces.large.push_back({part.faces.count, std::uint32_t(corners)});
                ++part.faces.count;
            }
        } else if (startsWith(begin, end, "mtllib", 6)) {
            part.materialLines.push_back({line, begin + 7, end});
        }
        part.lines = line;
        start = next;
    }
}

// The text cut into count parts at the cuts both readers of the text make.
std::vector<Part> partsOf(unsigned char* text, std::size_t size, std::size_t count) {
    const std::vector<std::size_t> cuts = objPartCuts(text, size, count);
    std::vector<Part> parts(count);
    for (std::size_t i = 0; i < count; ++i) {
        parts[i].begin = text + cuts[i];
        parts[i].end = text + cuts[i + 1];
    }
    return parts;
}

// The parts put together in the file's order: what came before each is now known.
class Settle {
public:
    Settle(ObjFaces& faces, LoadFailure& failure) : faces(faces), failure(failure) {}

    // False, with the reason of the part's first line refused, when it has one.
    bool add(Part& part) {
        std::uint64_t first = part.refused ? part.refusalOrder : UINT64_MAX;
        const Deferred* past = nullptr;
        int pastList = -1;
        for (int list = 0; list < 3; ++list) {
            for (const Deferred& corner : part.deferred[list]) {
                if (corner.order > first) break;
                if (corner.past() > counts.of[list]) {
                    first = corner.order;
                    past = &corner;
                    pastList = list;
                    break;
                }
            }
        }
        const std::size_t refusedLine = past           ? past->line
                                        : part.refused ? part.refusal.line
                                                       : SIZE_MAX;
        for (const MaterialLine& material : part.materialLines) {
            if (material.line >= refusedLine) break;
            // Files written on Windows separate folders with '\', which the parser would
            // drop as an escape; only one before a space is an escape.
            for (unsigned char* c = material.begin; c < material.end; ++c) {
                if (*c == '\\' && !(c + 1 < material.end && c[1] == ' ')) *c = '/';
            }
        }
        const std::uint64_t partFaces = past ? past->faces : part.faces.count;
        const std::size_t partLarge = past ? past->largeFaces : part.faces.large.size();
        for (std::size_t i = 0; i < partLarge; ++i) {
            faces.large.push_back(
                {faces.count + part.faces.large[i].first, part.faces.large[i].second});
        }
        faces.count += partFaces;
        if (past) {
            failure.set("line %zu: a face names %s %lld; the file has %zu before it",
                        lines + past->line, listNames[pastList], past->value,
                        counts.of[pastList] + past->before);
            return false;
        }
        if (part.refused) {
            const Refusal& refusal = part.refusal;
            if (refusal.list >= 0) {
                failure.set("line %zu: a face names %s %lld; the file has %zu before it",
                            lines + refusal.line, listNames[refusal.list], refusal.value,
                            refusal.before);
            } else {
                failure.set("line %zu: %s", lines + refusal.line, refusal.reason.c_str());
            }
            return false;
        }
        lines += part.lines;
        for (int list = 0; list < 3; ++list) counts.of[list] += part.counts.of[list];
        return true;
    }

    const Counts& before() const { return counts; }

private:
    ObjFaces& faces;
    LoadFailure& failure;
    Counts counts;
    std::size_t lines = 0;
};

}  // namespace

bool scanObj(std::vector<unsigned char>& text, ObjFaces& faces, LoadFailure& failure,
             std::size_t parts) {
    faces = ObjFaces{};
    const std::size_t size = text.size();
    const std::size_t count = std::max<std::size_t>(
        1, std::min(meshText::partsFor(size, unsigned(parts)), std::max<std::size_t>(size, 1)));
    std::vector<Part> split = partsOf(text.data(), size, count);
    // The first part knows what comes before it: nothing.
    const Counts none;
    runParts(count, [&](std::size_t index) {
        try {
            scanPart(split[index], index == 0 ? &none : nullptr);
        } catch (const std::bad_alloc&) {
            split[index].outOfMemory = true;
        }
    });
    for (const Part& part : split) {
        if (part.outOfMemory) throw std::bad_alloc();
    }
    Settle settle(faces, failure);
    for (Part& part : split) {
        if (!settle.add(part)) return false;
        if (!part.rest) continue;
        Part rest;
        rest.begin = part.rest;
        rest.end = part.end;
        scanPart(rest, &settle.before());
        if (!settle.add(rest)) return false;
    }
    return true;
}

void dropSkinWeights(std::vector<unsigned char>& text) {
    // From one 'w' to the next (most files have none at all), each looked at from where it
    // stands: a "vw" that only blanks separate from the start of its line.
    unsigned char* const begin = text.data();
    unsigned char* const end = begin + text.size();
    for (unsigned char* w = begin;
         w < end && (w = static_cast<unsigned char*>(std::memchr(w, 'w', std::size_t(end - w))));
         ++w) {
        if (w == begin || w[-1] != 'v') continue;
        const unsigned char* before = w - 1;
        while (before > begin && (before[-1] == ' ' || before[-1] == '\t')) --before;
        if (before == begin || before[-1] == '\n' || before[-1] == '\r') w[-1] = '#';
    }
}

std::vector<std::size_t> objPartCuts(const unsigned char* text, std::size_t size,
                                     std::size_t count) {
    std::vector<std::size_t> cuts(count + 1, size);
    cuts[0] = 0;
    for (std::size_t i = 1; i < count; ++i) {
        std::size_t stop = std::max(cuts[i - 1], size / count * i);
        if (stop > cuts[i - 1] && stop < size) {
            // The line the nominal end falls in stays whole, "\r\n" with it.
            while (stop < size && text[stop] != '\n' && text[stop] != '\r') ++stop;
            if (stop < size)
                stop += text[stop] == '\r' && stop + 1 < size && text[stop + 1] == '\n' ? 2 : 1;
        }
        cuts[i] = stop;
    }
    return cuts;
}
