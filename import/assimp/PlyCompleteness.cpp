// Walking a PLY file's elements as its header lays them out, without keeping any of them.
#include "import/assimp/PlyCompleteness.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace {

// A header longer than this is not one a model needs.
constexpr std::size_t longestHeader = 1 << 20;

struct Property {
    int size = 0;       // bytes of the value, or of each list entry
    int countSize = 0;  // bytes of a list's count; 0 for a plain value
};

// An element is count items in a row, each holding its properties in the header's order. An
// element without properties takes no bytes in the body.
struct Element {
    std::uint64_t count = 0;
    std::vector<Property> properties;
};

enum class Layout { ascii, littleEndian, bigEndian };

// Gives 0 for a name that is not in the table; the match is exact, case included. readHeader turns
// that 0 into a refusal, which is what lets walkBinary divide by a property's size.
int typeSize(std::string_view type) {
    constexpr struct {
        std::string_view name;
        int size;
    } types[] = {
        {"char", 1},  {"uchar", 1},   {"int8", 1},   {"uint8", 1},   {"short", 2}, {"ushort", 2},
        {"int16", 2}, {"uint16", 2},  {"int", 4},    {"uint", 4},    {"int32", 4}, {"uint32", 4},
        {"float", 4}, {"float32", 4}, {"double", 8}, {"float64", 8},
    };
    for (const auto& known : types) {
        if (known.name == type) return known.size;
    }
    return 0;
}

// The words are views into line, so they last only as long as the bytes behind it. Counting '\r'
// as a blank lets a header with CRLF line ends split the same way: "element vertex 8\r" gives
// "element", "vertex" and "8".
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    return words;
}

struct Header {
    Layout layout = Layout::ascii;
    std::vector<Element> elements;
    // Offset of the first byte after the newline that ends the end_header line.
    std::size_t bodyStart = 0;
};

// Takes the header line by line up to end_header, adding each property to the element added last.
// Lines that fit no branch are passed over. reason is written only on failure.
bool readHeader(std::string_view bytes, Header& header, std::string& reason) {
    std::size_t at = 0;
    bool formatSeen = false;
    for (;;) {
        // A line counts only once its newline is found, so a file that stops right after the word
        // end_header is refused too. The bound is on the line's end offset, so it limits the
        // header as a whole, not one line.
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos || end > longestHeader) {
            reason = "the PLY header is cut short: no end_header";
            return false;
        }
        const std::vector<std::string_view> words = wordsOf(bytes.substr(at, end - at));
        at = end + 1;
        if (words.empty() || words[0] == "comment" || words[0] == "obj_info" || words[0] == "ply") {
            continue;
        }
        if (words[0] == "end_header") break;
        if (words[0] == "format" && words.size() >= 2) {
            formatSeen = true;
            if (words[1] == "binary_little_endian")
                header.layout = Layout::littleEndian;
            else if (words[1] == "binary_big_endian")
                header.layout = Layout::bigEndian;
            else
                header.layout = Layout::ascii;
        } else if (words[0] == "element" && words.size() == 3) {
            Element element;
            const auto [p, e] =
                std::from_chars(words[2].data(), words[2].data() + words[2].size(), element.count);
            // from_chars stops at the first character that is no digit and reports no error, so
            // "12x" would pass as 12 if p were not also required to reach the word's end.
            if (e != std::errc() || p != words[2].data() + words[2].size()) {
                reason = "the PLY header's element count is not a number";
                return false;
            }
            header.elements.push_back(element);
        } else if (words[0] == "property" && !header.elements.empty()) {
            Property property;
            // "property list uchar int vertex_indices" gives countSize 1 and size 4; "property
            // float x" leaves countSize 0 and gives size 4.
            if (words.size() >= 5 && words[1] == "list") {
                property.countSize = typeSize(words[2]);
                property.size = typeSize(words[3]);
            } else if (words.size() >= 3) {
                property.size = typeSize(words[1]);
            }
            // The size is tested first for a reason: a line holding the word property alone leaves
            // it 0, so words[1] is not reached.
            if (property.size == 0 || (words[1] == "list" && property.countSize == 0)) {
                reason = "the PLY header names an unknown property type";
                return false;
            }
            header.elements.back().properties.push_back(property);
        }
    }
    if (!formatSeen) {
        reason = "the PLY header has no format line";
        return false;
    }
    header.bodyStart = at;
    return true;
}

// Puts the most significant byte in first, whichever end it lies at: bytes 01 02 give 258 as
// big-endian and 513 as little-endian.
std::uint64_t unsignedValue(const unsigned char* bytes, int size, bool bigEndian) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
        const int from = bigEndian ? i : size - 1 - i;
        value = value << 8 | bytes[from];
    }
    return value;
}

// Moves at over the body without looking at the values, list counts aside. at never passes size,
// so size - at cannot wrap below zero; each step forward is checked against what is left before it
// is taken.
bool walkBinary(std::string_view body, const Header& header) {
    const auto* data = reinterpret_cast<const unsigned char*>(body.data());
    const std::uint64_t size = body.size();
    std::uint64_t at = 0;
    const bool bigEndian = header.layout == Layout::bigEndian;
    for (const Element& element : header.elements) {
        // Every item takes at least a byte where the element has properties at all.
        if (!element.properties.empty() && element.count > size - at) return false;
        for (std::uint64_t item = 0; item < element.count; ++item) {
            for (const Property& property : element.properties) {
                std::uint64_t entries = 1;
                // A list is its count followed by its entries: with a uchar count of 3 and int
                // entries it takes 1 + 3 * 4 = 13 bytes.
                if (property.countSize != 0) {
                    if (size - at < static_cast<std::uint64_t>(property.countSize)) return false;
                    entries = unsignedValue(data + at, property.countSize, bigEndian);
                    at += property.countSize;
                }
                // Dividing what is left, rather than multiplying entries, keeps a huge count from
                // overflowing. With 10 bytes left and a size of 4, 2 entries fit and 3 are
                // refused.
                if (entries > (size - at) / property.size) return false;
                at += entries * property.size;
            }
        }
    }
    return true;
}

// In text, an item's values are words; a list's first word is its length.
bool walkAscii(std::string_view body, const Header& header) {
    std::size_t at = 0;
    // A newline is a blank like the others here, so an item may spread over several lines. An
    // empty word means that the body has ended.
    const auto nextWord = [&](std::string_view& word) {
        while (at < body.size() &&
               (body[at] == ' ' || body[at] == '\t' || body[at] == '\r' || body[at] == '\n')) {
            ++at;
        }
        const std::size_t start = at;
        while (at < body.size() && body[at] != ' ' && body[at] != '\t' && body[at] != '\r' &&
               body[at] != '\n') {
            ++at;
        }
        word = body.substr(start, at - start);
        return !word.empty();
    };
    std::string_view word;
    for (const Element& element : header.elements) {
        // Each value needs a word of at least one byte, so a count above the body's size cannot be
        // met and is refused without walking.
        if (!element.properties.empty() && element.count > body.size()) return false;
        for (std::uint64_t item = 0; item < element.count; ++item) {
            for (const Property& property : element.properties) {
                std::uint64_t entries = 1;
                if (property.countSize != 0) {
                    if (!nextWord(word)) return false;
                    // Read as a floating-point number, so a length written "3.0" counts as 3.
                    double length = 0;
                    const auto [p, e] =
                        std::from_chars(word.data(), word.data() + word.size(), length);
                    if (e != std::errc() || length < 0 ||
                        length > static_cast<double>(body.size())) {
                        return false;
                    }
                    entries = static_cast<std::uint64_t>(length);
                }
                for (std::uint64_t i = 0; i < entries; ++i) {
                    if (!nextWord(word)) return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

// The line end is part of the test, so text that merely starts with "ply" does not match. substr
// shortens itself to what is there, so input of fewer than four bytes simply gives false.
bool looksLikePly(std::string_view bytes) {
    return bytes.substr(0, 4) == "ply\n" || bytes.substr(0, 5) == "ply\r\n";
}

// Bytes left over after the last element are accepted: the walks ask only whether enough is there.
// On success reason keeps what it held.
bool plyIsComplete(std::string_view bytes, std::string& reason) {
    Header header;
    if (!readHeader(bytes, header, reason)) return false;
    const std::string_view body = bytes.substr(header.bodyStart);
    const bool whole =
        header.layout == Layout::ascii ? walkAscii(body, header) : walkBinary(body, header);
    if (!whole) reason = "the file is cut short: it ends before the elements its header announces";
    return whole;
}
