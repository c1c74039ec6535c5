// The OBJ text checked line by line, with the parser's own idea of a line: it ends at '\n',
// "\r\n" or '\r', and a NUL ends what the parser reads of it.
#include "import/ObjScan.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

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

class LineCheck {
public:
    LineCheck(std::size_t line, LoadFailure& failure) : line(line), failure(failure) {}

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

    // One index of a face's corner, of the list that has count entries before this line.
    bool index(const unsigned char* begin, const unsigned char* end, const char* what,
               std::size_t count) {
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
            failure.set("line %zu: a face names %s 0; they count from 1", line, what);
            return false;
        }
        if (value < 0 && std::size_t(-value) > count) {
            failure.set("line %zu: a face names %s %lld; the file has %zu before it", line, what,
                        value, count);
            return false;
        }
        return true;
    }

    // "line N: "TEXT" what", TEXT the file's own.
    bool refuse(const char* what, const unsigned char* begin, const unsigned char* end) {
        failure.set("line %zu: \"%s\" %s", line, shown(begin, end).c_str(), what);
        return false;
    }

private:
    std::size_t line;
    LoadFailure& failure;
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

struct Counts {
    std::size_t positions = 0, texcoords = 0, normals = 0;
};

// One corner of a face: v, v/vt, v//vn or v/vt/vn.
bool corner(LineCheck& check, const Counts& counts, const unsigned char* begin,
            const unsigned char* end) {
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
    if (!check.index(field[0], fieldEnd[0], "vertex", counts.positions)) return false;
    if (fields >= 2 && (field[1] != fieldEnd[1] || fields == 2) &&
        !check.index(field[1], fieldEnd[1], "texture coordinate", counts.texcoords))
        return false;
    if (fields == 3 && !check.index(field[2], fieldEnd[2], "normal", counts.normals)) return false;
    return true;
}

bool startsWith(const unsigned char* begin, const unsigned char* end, const char* word,
                std::size_t length) {
    return std::size_t(end - begin) > length && std::equal(word, word + length, begin) &&
           isBlank(begin[length]);
}

}  // namespace

bool scanObj(std::vector<unsigned char>& text, ObjFaces& faces, LoadFailure& failure) {
    Counts counts;
    std::size_t line = 0;
    unsigned char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t start = 0;
    while (start < size) {
        std::size_t stop = start;
        while (stop < size && data[stop] != '\n' && data[stop] != '\r') ++stop;
        std::size_t next = stop + 1;
        if (stop < size && data[stop] == '\r' && next < size && data[next] == '\n') ++next;
        ++line;
        unsigned char* begin = data + start;
        unsigned char* end = data + stop;
        for (unsigned char* c = begin; c < end; ++c) {
            if (*c == '\0') {
                end = c;
                break;
            }
        }
        start = next;
        while (begin < end && isBlank(*begin)) ++begin;
        LineCheck check(line, failure);
        const auto number = [&](const unsigned char* b, const unsigned char* e) {
            return check.number(b, e);
        };
        if (startsWith(begin, end, "v", 1)) {
            if (!eachWord(begin + 2, end, 3, number)) return false;
            ++counts.positions;
        } else if (startsWith(begin, end, "vt", 2)) {
            if (!eachWord(begin + 3, end, 2, number)) return false;
            ++counts.texcoords;
        } else if (startsWith(begin, end, "vn", 2)) {
            if (!eachWord(begin + 3, end, 3, number)) return false;
            ++counts.normals;
        } else if (startsWith(begin, end, "f", 1)) {
            std::size_t corners = 0;
            const bool read = eachWord(begin + 2, end, SIZE_MAX,
                                       [&](const unsigned char* b, const unsigned char* e) {
                                           ++corners;
                                           return corner(check, counts, b, e);
                                       });
            if (!read) return false;
            // The parser drops a face of fewer corners.
            if (corners >= 3) {
                if (corners > 0xFF) faces.large.push_back({faces.count, std::uint32_t(corners)});
                ++faces.count;
            }
        } else if (startsWith(begin, end, "mtllib", 6)) {
            // Files written on Windows separate folders with '\', which the parser would
            // drop as an escape; only one before a space is an escape.
            for (unsigned char* c = begin + 7; c < end; ++c) {
                if (*c == '\\' && !(c + 1 < end && c[1] == ' ')) *c = '/';
            }
        }
    }
    return true;
}

void dropSkinWeights(std::vector<unsigned char>& text) {
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = text[i];
        if (lineStart && (c == ' ' || c == '\t')) continue;
        if (lineStart && c == 'v' && i + 1 < text.size() && text[i + 1] == 'w') text[i] = '#';
        lineStart = c == '\n' || c == '\r';
    }
}
