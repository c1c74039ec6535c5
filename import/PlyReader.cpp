// PLY, ASCII and binary of either byte order, read in this process: its vertices with their
// normals, texture coordinates and colours, its faces cut into triangles, or its vertices
// alone as a cloud of points.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "import/FormatReaders.h"
#include "import/ImportLimits.h"
#include "import/ModelFolder.h"
#include "import/PolygonCut.h"
#include "platform/EndRequest.h"
#include "platform/LoadFailure.h"

namespace {

// The reader looks whether the run was asked to end once every this many element items.
constexpr std::uint64_t endCheckEvery = std::uint64_t{1} << 16;
// Past this, a header is no header: the properties a real file declares take a few lines.
constexpr std::size_t maxHeaderBytes = std::size_t{1} << 20;

// PLY names each of these eight types in two ways, such as char and int8; scalarNamed folds both
// spellings into one value here.
enum class Scalar { int8, uint8, int16, uint16, int32, uint32, float32, float64 };

// The size a value takes in a binary body. Values steps by it and countsFit weighs the header's
// counts with it; values in an ASCII body have no fixed width and do not use it.
std::size_t bytesOf(Scalar type) {
    switch (type) {
        case Scalar::int8:
        case Scalar::uint8:
            return 1;
        case Scalar::int16:
        case Scalar::uint16:
            return 2;
        case Scalar::int32:
        case Scalar::uint32:
        case Scalar::float32:
            return 4;
        case Scalar::float64:
            return 8;
    }
    return 8;
}

// Matches the whole name, case included. On a name PLY does not have, type is left as it was, so a
// caller must look at the result before using it.
bool scalarNamed(std::string_view name, Scalar& type) {
    constexpr struct {
        const char* name;
        Scalar type;
    } names[] = {
        {"char", Scalar::int8},      {"int8", Scalar::int8},       {"uchar", Scalar::uint8},
        {"uint8", Scalar::uint8},    {"short", Scalar::int16},     {"int16", Scalar::int16},
        {"ushort", Scalar::uint16},  {"uint16", Scalar::uint16},   {"int", Scalar::int32},
        {"int32", Scalar::int32},    {"uint", Scalar::uint32},     {"uint32", Scalar::uint32},
        {"float", Scalar::float32},  {"float32", Scalar::float32}, {"double", Scalar::float64},
        {"float64", Scalar::float64}};
    for (const auto& named : names) {
        if (name == named.name) {
            type = named.type;
            return true;
        }
    }
    return false;
}

// parseHeader uses this to refuse a list count of a floating type, findCorners to refuse such
// vertex indices, and Values to choose how a word of text is parsed.
bool isFloat(Scalar type) {
    return type == Scalar::float32 || type == Scalar::float64;
}

// One property line of the header. For a list, each item in the body holds a count of countType
// and then that many entries of type; for a single value, countType means nothing.
struct Property {
    std::string name;
    Scalar type = Scalar::float32;  // a list's entries
    bool list = false;
    Scalar countType = Scalar::uint8;
};

// One element line with the property lines under it. The order of properties is the order of the
// values within each item of the body, so it must be kept as the header gives it.
struct Element {
    std::string name;
    std::uint64_t count = 0;
    std::vector<Property> properties;
};

enum class Encoding { ascii, littleEndian, bigEndian };

// What parseHeader learns. The order of elements is the order in which their items lie in the
// body, and bodyStart is the offset from the file's first byte to the first byte after the
// end_header line.
struct Header {
    Encoding encoding = Encoding::ascii;
    std::vector<Element> elements;
    std::size_t bodyStart = 0;
};

// Splits on spaces, tabs and carriage returns, so a line ending in \r\n gives the same words as
// one ending in \n. The words are views into the line's own bytes and last only as long as those
// do. A blank line gives no words.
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

// Reads the header line by line up to end_header, gathering the elements and their properties in
// order. On failure the header may be partly filled and is not to be used. The counts are taken as
// written here; countsFit holds them against the size of the body afterwards.
bool parseHeader(std::string_view text, Header& header, LoadFailure& failure) {
    if (text.substr(0, 4) != "ply\n" && text.substr(0, 5) != "ply\r\n") {
        failure.set("not a PLY file: it does not begin with \"ply\"");
        return false;
    }
    // The check above has made sure there is a newline to find, so this is the start of the second
    // line.
    std::size_t at = text.find('\n') + 1;
    bool formatSeen = false;
    std::size_t line = 1;
    for (;;) {
        // The limit is tested at the start of each line, which stops the search through a large
        // file that never says end_header.
        if (at >= text.size() || at > maxHeaderBytes) {
            failure.set("the PLY header is cut short: no end_header");
            return false;
        }
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            failure.set("the PLY header is cut short: no end_header");
            return false;
        }
        ++line;
        const std::vector<std::string_view> words = wordsOf(text.substr(at, end - at));
        // Moved past the newline before the line is judged, so that continue goes on to the next
        // line and a break at end_header leaves at on the body's first byte.
        at = end + 1;
        if (words.empty() || words[0] == "comment" || words[0] == "obj_info") continue;
        if (words[0] == "end_header") break;
        if (words[0] == "format") {
            if (words.size() != 3 || words[2] != "1.0") {
                failure.set("header line %zu: a format line other than \"format ENCODING 1.0\"",
                            line);
                return false;
            }
            if (words[1] == "ascii") {
                header.encoding = Encoding::ascii;
            } else if (words[1] == "binary_little_endian") {
                header.encoding = Encoding::littleEndian;
            } else if (words[1] == "binary_big_endian") {
                header.encoding = Encoding::bigEndian;
            } else {
                failure.set("header line %zu: an unknown encoding", line);
                return false;
            }
            formatSeen = true;
        } else if (words[0] == "element") {
            Element element;
            if (words.size() != 3) {
                failure.set("header line %zu: an element line other than \"element NAME COUNT\"",
                            line);
                return false;
            }
            // The count is parsed as unsigned 64-bit: a minus sign or a value too large gives an
            // error, and comparing the end refuses a word only partly a number, such as 12x.
            const auto [end, error] =
                std::from_chars(words[2].data(), words[2].data() + words[2].size(), element.count);
            if (error != std::errc{} || end != words[2].data() + words[2].size()) {
                failure.set("header line %zu: an element count that is not a number", line);
                return false;
            }
            element.name = std::string(words[1]);
            header.elements.push_back(std::move(element));
        } else if (words[0] == "property") {
            // A property line belongs to the element line most recently read, so there must be one
            // already.
            if (header.elements.empty()) {
                failure.set("header line %zu: a property before any element", line);
                return false;
            }
            Property property;
            bool typed = false;
            // A list line has five words, as in "property list uchar int vertex_indices", and a
            // plain one three, as in "property float x". Any other number of words leaves typed
            // false and is refused with the unknown types.
            if (words.size() == 5 && words[1] == "list") {
                property.list = true;
                typed = scalarNamed(words[2], property.countType) &&
                        scalarNamed(words[3], property.type) && !isFloat(property.countType);
                property.name = std::string(words[4]);
            } else if (words.size() == 3) {
                typed = scalarNamed(words[1], property.type);
                property.name = std::string(words[2]);
            }
            if (!typed) {
                failure.set("header line %zu: a property of a type PLY does not have", line);
                return false;
            }
            header.elements.back().properties.push_back(std::move(property));
        } else {
            // The word is a view with no terminating zero, so its length is passed along, cut to
            // 40 characters to keep the message short.
            failure.set("header line %zu: \"%.*s\" is not a PLY header word", line,
                        static_cast<int>(words[0].size() > 40 ? 40 : words[0].size()),
                        words[0].data());
            return false;
        }
    }
    // Without this check, a header that names no encoding would be read as ASCII, the default.
    if (!formatSeen) {
        failure.set("the PLY header has no format line");
        return false;
    }
    header.bodyStart = at;
    return true;
}

// The least every element's items can take in the body, held to what the body has, before
// anything is made for them: a value of text is at least a digit and a separator, a binary
// one its type's bytes (a list at least its count).
bool countsFit(const Header& header, std::uint64_t bodyBytes, LoadFailure& failure) {
    // The bytes needed at least by the elements checked so far. It never passes the room, since
    // each element is added only after it fitted into what was left, so room - least cannot wrap
    // below zero.
    std::uint64_t least = 0;
    for (const Element& element : header.elements) {
        // Three float properties come to 6 bytes an item in ASCII and 12 in binary. With 10 such
        // vertices, an ASCII body needs at least 60 bytes, or 59 when the last separator is
        // missing.
        std::uint64_t perItem = 0;
        for (const Property& property : element.properties) {
            perItem += header.encoding == Encoding::ascii
                           ? 2
                           : bytesOf(property.list ? property.countType : property.type);
        }
        // Items that take no bytes would fit in any file whatever their count, and the loops over
        // them would run as long as the header says.
        if (perItem == 0 && element.count > 0) {
            failure.set("the PLY element %s has no properties", element.name.c_str());
            return false;
        }
        // A text file's last value needs no separator after it.
        const std::uint64_t room = bodyBytes + (header.encoding == Encoding::ascii ? 1 : 0);
        // The division comes first, so that the multiplication after it is reached only when the
        // product is no more than room and cannot overflow.
        if (perItem > 0 &&
            (element.count > room / perItem || element.count * perItem > room - least)) {
            failure.set(
                "the file is cut short, or its header lies: it says %llu %s items, more "
                "than the %llu bytes after it can hold",
                static_cast<unsigned long long>(element.count), element.name.c_str(),
                static_cast<unsigned long long>(bodyBytes));
            return false;
        }
        least += element.count * perItem;
    }
    return true;
}

// The body's values one at a time, in the file's encoding.
class Values {
public:
    // Takes the body as the range from at up to, not including, end. Every successful read moves
    // at forward and none moves it past end, which keeps end - at from going negative in the
    // checks below.
    Values(const unsigned char* at, const unsigned char* end, Encoding encoding)
        : at(at), end(end), encoding(encoding) {}

    // A double is wide enough to hold every value of the integer types up to 32 bits, and of both
    // float types, exactly, so callers can treat all types alike.
    bool number(Scalar type, double& value) {
        return encoding == Encoding::ascii ? text(type, value) : binary(type, value);
    }
    // A list's count: a whole number, not negative.
    bool count(Scalar type, std::uint64_t& value) {
        double read;
        // parseHeader refuses count types that are floats, so no NaN can arrive here and a test
        // for negative is enough.
        if (!number(type, read) || read < 0) return false;
        value = static_cast<std::uint64_t>(read);
        return true;
    }
    // Whether count values of type can still be there, before any is read.
    bool canHold(std::uint64_t count, Scalar type) const {
        // With 11 bytes left in an ASCII body, at most (11 + 1) / 2 = 6 values can follow, the
        // last one without a separator. This is an early bound that keeps a huge count from
        // starting a long loop; each read still checks for its own bytes.
        const std::uint64_t left = static_cast<std::uint64_t>(end - at);
        const std::uint64_t each = encoding == Encoding::ascii ? 2 : bytesOf(type);
        return count <= (left + 1) / each;
    }
    bool skip(Scalar type) {
        if (encoding != Encoding::ascii) {
            if (static_cast<std::size_t>(end - at) < bytesOf(type)) return false;
            at += bytesOf(type);
            return true;
        }
        // The length of a word of text is not known ahead, so it is parsed like one that is
        // wanted. A word that is not a number therefore fails the file even in a property nobody
        // uses.
        double ignored;
        return text(type, ignored);
    }

private:
    bool text(Scalar type, double& value) {
        while (at < end && (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n')) ++at;
        const char* first = reinterpret_cast<const char*>(at);
        const unsigned char* stop = at;
        while (stop < end && *stop != ' ' && *stop != '\t' && *stop != '\r' && *stop != '\n')
            ++stop;
        const char* last = reinterpret_cast<const char*>(stop);
        if (first == last) return false;
        // std::from_chars does not accept a leading plus sign, so it is stepped over here.
        if (*first == '+') ++first;
        std::from_chars_result result{};
        if (isFloat(type)) {
            result = std::from_chars(first, last, value);
            if (result.ec == std::errc::result_out_of_range) {
                value = (*first == '-') ? -INFINITY : INFINITY;
                result.ec = std::errc{};
            }
        } else {
            // Wide enough for each integer type PLY has. The value is not held to the range of the
            // declared type.
            long long whole = 0;
            result = std::from_chars(first, last, whole);
            value = static_cast<double>(whole);
        }
        // The number must take up the whole word. In an integer property 1.5 is refused, since
        // parsing stops at the point.
        if (result.ec != std::errc{} || result.ptr != last) return false;
        at = stop;
        return true;
    }

    bool binary(Scalar type, double& value) {
        const std::size_t size = bytesOf(type);
        if (static_cast<std::size_t>(end - at) < size) return false;
        unsigned char raw[8];
        for (std::size_t i = 0; i < size; ++i) {
            // Big-endian bytes are turned round: 01 02 in the file becomes 02 01 in raw, which
            // reads as the 16-bit number 258. Only the first size bytes of raw are set, and each
            // case below reads no more than those.
            raw[i] = encoding == Encoding::littleEndian ? at[i] : at[size - 1 - i];
        }
        at += size;
        // The bytes are now in little-endian order, which is how every platform this builds
        // for holds numbers.
        switch (type) {
            case Scalar::int8:
                value = static_cast<std::int8_t>(raw[0]);
                break;
            case Scalar::uint8:
                value = raw[0];
                break;
            case Scalar::int16: {
                std::int16_t v;
                // Copied rather than read through a cast pointer, which the language's aliasing
                // and alignment rules do not allow for a byte array; the wider types below do the
                // same.
                std::memcpy(&v, raw, 2);
                value = v;
                break;
            }
            case Scalar::uint16: {
                std::uint16_t v;
                std::memcpy(&v, raw, 2);
                value = v;
                break;
            }
            case Scalar::int32: {
                std::int32_t v;
                std::memcpy(&v, raw, 4);
                value = v;
                break;
            }
            case Scalar::uint32: {
                std::uint32_t v;
                std::memcpy(&v, raw, 4);
                value = v;
                break;
            }
            case Scalar::float32: {
                float v;
                std::memcpy(&v, raw, 4);
                value = v;
                break;
            }
            case Scalar::float64:
                std::memcpy(&value, raw, 8);
                break;
        }
        return true;
    }

    const unsigned char* at;
    const unsigned char* end;
    Encoding encoding;
};

// What a vertex property is for the model.
enum class Role { none, x, y, z, nx, ny, nz, u, v, red, green, blue, alpha };

// Several names share one role, such as s, u and texture_u, and a name that is not listed gives
// Role::none, whose values are read past. Names must match exactly, case included.
Role roleOf(const std::string& name) {
    constexpr struct {
        const char* name;
        Role role;
    } roles[] = {{"x", Role::x},
                 {"y", Role::y},
                 {"z", Role::z},
                 {"nx", Role::nx},
                 {"ny", Role::ny},
                 {"nz", Role::nz},
                 {"s", Role::u},
                 {"t", Role::v},
                 {"u", Role::u},
                 {"v", Role::v},
                 {"texture_u", Role::u},
                 {"texture_v", Role::v},
                 {"texture_s", Role::u},
                 {"texture_t", Role::v},
                 {"red", Role::red},
                 {"green", Role::green},
                 {"blue", Role::blue},
                 {"alpha", Role::alpha},
                 {"diffuse_red", Role::red},
                 {"diffuse_green", Role::green},
                 {"diffuse_blue", Role::blue}};
    for (const auto& named : roles) {
        if (name == named.name) return named.role;
    }
    return Role::none;
}

// A colour channel on a scale of [0, 1]: an integer type's whole range, a float as it is.
double unitChannel(double value, Scalar type) {
    // The divisor depends on the type the header declares: 128 as uint8 becomes 128 / 255, about
    // 0.502, while 128 as uint16 is nearly black.
    switch (type) {
        case Scalar::uint8:
        case Scalar::int8:
            value /= 255.0;
            break;
        case Scalar::uint16:
        case Scalar::int16:
            value /= 65535.0;
            break;
        case Scalar::uint32:
        case Scalar::int32:
            value /= 4294967295.0;
            break;
        default:
            break;
    }
    return value > 0.0 ? (value < 1.0 ? value : 1.0) : 0.0;  // NaN to 0 too
}

// PLY's colours are the display's values, sRGB-encoded; the model keeps linear ones.
std::uint16_t linearChannel(double encoded) {
    const double linear =
        encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
    // Adding 0.5 rounds to the nearest step. The input must be within [0, 1], as unitChannel
    // leaves it: 1.0 gives 65535.5, which is cut to 65535 and still fits. An encoded 128 / 255 is
    // about 0.2159 linear and is stored as 14146.
    return static_cast<std::uint16_t>(linear * 65535.0 + 0.5);
}

// Alpha is a coverage and not an sRGB value, so it is only scaled: 128 / 255 becomes 32896. As
// with linearChannel, the input must be within [0, 1].
std::uint16_t alphaChannel(double unit) {
    return static_cast<std::uint16_t>(unit * 65535.0 + 0.5);
}

// Reads the body's elements in file order into the model. Triangles are added as their faces are
// read, while larger faces wait in polygonStarts and polygonCorners until the vertices are known.
// It serves one read, since the indices and the waiting faces are appended to and not cleared.
class PlyBody {
public:
    PlyBody(const Header& header, Values& values, ModelFolder& folder, ImportedModel& model,
            LoadFailure& failure)
        : header(header), values(values), folder(folder), model(model), failure(failure) {}

    // Settles what the vertex and face properties mean first, then walks the body once, then cuts
    // the waiting polygons. A false return leaves the model partly filled, and parsePly discards
    // it.
    bool read(bool& hasNormals) {
        const Element* vertexElement = nullptr;
        const Element* faceElement = nullptr;
        for (const Element& element : header.elements) {
            // Only the first element of each name is used; another one of the same name is skipped
            // like any unknown element.
            if (element.name == "vertex" && vertexElement == nullptr) vertexElement = &element;
            if (element.name == "face" && faceElement == nullptr) faceElement = &element;
        }
        if (vertexElement == nullptr || vertexElement->count == 0) {
            failure.set("no vertices");
            return false;
        }
        // Both are settled from the header before any item is read, because readFaces needs
        // vertexCount even when the faces come first in the file.
        if (!describeVertices(*vertexElement)) return false;
        if (faceElement != nullptr && !findCorners(*faceElement)) return false;
        // Nothing in the body marks where an element begins, so each one must be consumed to its
        // last value, wanted or not, for the next to start at the right place.
        for (const Element& element : header.elements) {
            bool ok;
            if (&element == vertexElement) {
                ok = readVertices(element);
            } else if (&element == faceElement) {
                ok = readFaces(element);
            } else {
                ok = skipElement(element);
            }
            if (!ok) return false;
        }
        if (!cutPolygons()) return false;
        hasNormals = withNormals;
        ModelPart part;
        if (faceElement == nullptr || faceElement->count == 0) {
            // Vertices and no faces: a cloud of points, one a vertex.
            part.primitive = PrimitiveKind::points;
            const std::size_t count = model.vertices.size();
            // Asked for before the resize, so that a refusal comes before the storage is made.
            if (!folder.take(std::uint64_t{count} * sizeof(std::uint32_t), "its points", failure))
                return false;
            model.indices.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                model.indices[i] = static_cast<std::uint32_t>(i);
        }
        part.indexCount = static_cast<std::uint32_t>(model.indices.size());
        model.parts.push_back(part);
        return true;
    }

private:
    // Gives each vertex property its role and notes which groups of values are complete. x, y and
    // z are required; the others are optional.
    bool describeVertices(const Element& element) {
        if (element.count > importLimits::vertices) {
            failure.set("%llu vertices; at most %llu are taken",
                        static_cast<unsigned long long>(element.count),
                        static_cast<unsigned long long>(importLimits::vertices));
            return false;
        }
        vertexCount = element.count;
        // Indexed by Role, which has 13 values from none to alpha. The role and colourType arrays
        // in readVertices have the same size and must grow with it if a role is added.
        bool seen[13] = {};
        roles.clear();
        for (const Property& property : element.properties) {
            const Role role = property.list ? Role::none : roleOf(property.name);
            // The first property of a role keeps it. If a file has both s and u, the second
            // becomes none and is read past, so it cannot overwrite the first. Every property gets
            // an entry, lists included, so that roles stays in step with element.properties.
            roles.push_back(seen[int(role)] ? Role::none : role);
            seen[int(role)] = true;
        }
        if (!seen[int(Role::x)] || !seen[int(Role::y)] || !seen[int(Role::z)]) {
            failure.set("its vertices have no x, y and z");
            return false;
        }
        // Each group counts only when whole: a file with nx and ny but no nz is taken as having no
        // normals. Alpha counts only beside a full colour.
        withNormals = seen[int(Role::nx)] && seen[int(Role::ny)] && seen[int(Role::nz)];
        withTexcoords = seen[int(Role::u)] && seen[int(Role::v)];
        withColours = seen[int(Role::red)] && seen[int(Role::green)] && seen[int(Role::blue)];
        withAlpha = withColours && seen[int(Role::alpha)];
        return true;
    }

    // Finds the list that holds a face's corners, under either of its two usual names, and keeps
    // its position for readFaces. The first match is taken.
    bool findCorners(const Element& element) {
        for (std::size_t p = 0; p < element.properties.size(); ++p) {
            const Property& property = element.properties[p];
            if (property.list &&
                (property.name == "vertex_indices" || property.name == "vertex_index")) {
                cornerProperty = p;
                if (isFloat(property.type)) {
                    failure.set("its faces' vertex indices are not whole numbers");
                    return false;
                }
                return true;
            }
        }
        failure.set("its faces have no vertex_indices list");
        return false;
    }

    bool endAsked(std::uint64_t item) {
        // Item 0 is a multiple too, so each loop looks once at its start, then at items 65536,
        // 131072 and so on.
        if (item % endCheckEvery != 0 || !endRequest::wasAsked()) return false;
        failure.set("%s", endRequest::reason);
        return true;
    }

    // Returns false in every case, so that a caller can report and give up in one statement. Items
    // are counted from 1 in the message.
    bool cutShort(const Element& element, std::uint64_t item) {
        failure.set("%s %llu: %s", element.name.c_str(), static_cast<unsigned long long>(item + 1),
                    header.encoding == Encoding::ascii ? "a value missing or not a number"
                                                       : "the file is cut short inside it");
        return false;
    }

    bool skipProperty(const Property& property) {
        if (!property.list) return values.skip(property.type);
        // A list's length is known only from the count in front of it, so the count is read even
        // when the entries are not wanted.
        std::uint64_t count;
        if (!values.count(property.countType, count) || !values.canHold(count, property.type))
            return false;
        for (std::uint64_t i = 0; i < count; ++i) {
            if (!values.skip(property.type)) return false;
        }
        return true;
    }

    bool skipElement(const Element& element) {
        for (std::uint64_t item = 0; item < element.count; ++item) {
            if (endAsked(item)) return false;
            for (const Property& property : element.properties) {
                if (!skipProperty(property)) return cutShort(element, item);
            }
        }
        return true;
    }

    bool readVertices(const Element& element) {
        const std::uint64_t count = element.count;
        const bool extras = withColours;
        // The extras are charged and made only for files with colours; without them model.extras
        // stays as it was.
        if (!folder.take(count * (sizeof(ModelVertex) + (extras ? sizeof(ModelVertexExtra) : 0)),
                         "its vertices", failure))
            return false;
        model.vertices.resize(static_cast<std::size_t>(count));
        if (extras) {
            model.extras.resize(static_cast<std::size_t>(count));
            model.extraKinds.colours = true;
        }
        for (std::uint64_t item = 0; item < count; ++item) {
            if (endAsked(item)) return false;
            double role[13] = {};
            // The type is kept beside each value because unitChannel needs it later to know the
            // channel's range.
            Scalar colourType[13] = {};
            for (std::size_t p = 0; p < element.properties.size(); ++p) {
                const Property& property = element.properties[p];
                // Covers lists and repeated roles as well as unknown names. Their values must
                // still be consumed, or the next property would be read from the wrong place.
                if (roles[p] == Role::none) {
                    if (!skipProperty(property)) return cutShort(element, item);
                    continue;
                }
                double value;
                if (!values.number(property.type, value)) return cutShort(element, item);
                role[int(roles[p])] = value;
                colourType[int(roles[p])] = property.type;
            }
            // The file's right-handed frame into the program's: z mirrored. v counts from the
            // picture's top row in the program, from its bottom in the file.
            ModelVertex& vertex = model.vertices[static_cast<std::size_t>(item)];
            vertex.x = float(role[int(Role::x)]);
            vertex.y = float(role[int(Role::y)]);
            vertex.z = -float(role[int(Role::z)]);
            vertex.tu = withTexcoords ? float(role[int(Role::u)]) : 0.0f;
            vertex.tv = withTexcoords ? 1.0f - float(role[int(Role::v)]) : 0.0f;
            // An infinite or NaN coordinate, or one too large for a float, drops the pair
            // together, so a vertex never keeps half of its texture position.
            if (!std::isfinite(vertex.tu) || !std::isfinite(vertex.tv)) vertex.tu = vertex.tv = 0;
            vertex.nx = withNormals ? float(role[int(Role::nx)]) : 0.0f;
            vertex.ny = withNormals ? float(role[int(Role::ny)]) : 0.0f;
            vertex.nz = withNormals ? -float(role[int(Role::nz)]) : 0.0f;
            if (extras) {
                ModelVertexExtra& extra = model.extras[static_cast<std::size_t>(item)];
                // Starts from the plain values, so that the fourth channel keeps its default when
                // the file has no alpha.
                extra = plainVertexExtra;
                const Role channels[3] = {Role::red, Role::green, Role::blue};
                for (int c = 0; c < 3; ++c) {
                    const int r = int(channels[c]);
                    extra.colour[c] = linearChannel(unitChannel(role[r], colourType[r]));
                }
                if (withAlpha) {
                    const int a = int(Role::alpha);
                    extra.colour[3] = alphaChannel(unitChannel(role[a], colourType[a]));
                }
            }
        }
        return true;
    }

    // Takes the corners in the file's order and stores them turned: 0, 1, 2 goes in as 0, 2, 1.
    // Both the plain triangles and the cut polygons go through here, which is why the limit on
    // indices is tested in this one place, before anything is added.
    bool addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        if (model.indices.size() + 3 > importLimits::indices) {
            failure.set("more than %llu triangles",
                        static_cast<unsigned long long>(importLimits::indices / 3));
            return false;
        }
        // Mirroring z turns the file's anticlockwise fronts clockwise again only with the
        // corners in reverse order.
        model.indices.push_back(a);
        model.indices.push_back(c);
        model.indices.push_back(b);
        return true;
    }

    bool readFaces(const Element& element) {
        // Most faces are triangles: room for one a face, within what the model may hold.
        const std::uint64_t expected =
            element.count * 3 < importLimits::indices ? element.count * 3 : importLimits::indices;
        if (!folder.take(expected * sizeof(std::uint32_t), "its faces", failure)) return false;
        model.indices.reserve(static_cast<std::size_t>(expected));
        // Kept outside the loop and cleared for each face, so its storage is reused.
        std::vector<std::uint32_t> corners;
        for (std::uint64_t item = 0; item < element.count; ++item) {
            if (endAsked(item)) return false;
            corners.clear();
            for (std::size_t p = 0; p < element.properties.size(); ++p) {
                const Property& property = element.properties[p];
                // A face may carry other properties before or after its corners, so they are
                // walked in the header's order and only the one findCorners chose is kept.
                if (p != cornerProperty) {
                    if (!skipProperty(property)) return cutShort(element, item);
                    continue;
                }
                std::uint64_t count;
                if (!values.count(property.countType, count) ||
                    !values.canHold(count, property.type))
                    return cutShort(element, item);
                for (std::uint64_t k = 0; k < count; ++k) {
                    double index;
                    if (!values.number(property.type, index)) return cutShort(element, item);
                    // Compared with the header's count, since the vertices may not have been read
                    // yet. This is what lets cutPolygons index model.vertices without a check of
                    // its own. With 8 vertices, 7 is the last index accepted.
                    if (!(index >= 0 && index < double(vertexCount))) {
                        failure.set("face %llu names vertex %.0f; the file has %llu",
                                    static_cast<unsigned long long>(item + 1), index,
                                    static_cast<unsigned long long>(vertexCount));
                        return false;
                    }
                    corners.push_back(static_cast<std::uint32_t>(index));
                }
            }
            // A face of fewer than three corners has no area to draw.
            if (corners.size() == 3) {
                if (!addTriangle(corners[0], corners[1], corners[2])) return false;
            } else if (corners.size() > 3) {
                // The start is noted before the corners are appended, so it is the offset of this
                // face's first corner.
                polygonStarts.push_back(polygonCorners.size());
                polygonCorners.insert(polygonCorners.end(), corners.begin(), corners.end());
            }
        }
        return true;
    }

    // Faces of more than three corners, cut once every vertex is there to cut them by (the
    // faces may come before the vertices).
    bool cutPolygons() {
        // One budget is passed to every cut, so it is shared by all the polygons of the file
        // rather than renewed for each.
        CutBudget budget;
        std::vector<float> positions;
        std::vector<std::uint32_t> triangles;
        // A closing entry, so that each face ends where the next starts. Faces of 4 and 5 corners
        // leave starts of 0 and 4; adding 9 gives counts of 4 - 0 and 9 - 4. With no polygons
        // there is the one entry and the loop does not run.
        polygonStarts.push_back(polygonCorners.size());
        for (std::size_t f = 0; f + 1 < polygonStarts.size(); ++f) {
            if (endAsked(f)) return false;
            const std::uint32_t* corners = polygonCorners.data() + polygonStarts[f];
            const std::size_t count = polygonStarts[f + 1] - polygonStarts[f];
            positions.clear();
            for (std::size_t k = 0; k < count; ++k) {
                const ModelVertex& v = model.vertices[corners[k]];
                // In the file's own frame, in which the face turns as written.
                positions.insert(positions.end(), {v.x, v.y, -v.z});
            }
            triangles.clear();
            if (!cutPolygon(positions.data(), count, budget, triangles, failure)) return false;
            for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
                // The cut names corners by their place within the polygon, and these are turned
                // back into vertex numbers here. For a face of vertices 7, 8, 9, 12, a triangle 0,
                // 2, 3 means 7, 9, 12, which addTriangle then stores as 7, 12, 9.
                if (!addTriangle(corners[triangles[t]], corners[triangles[t + 1]],
                                 corners[triangles[t + 2]]))
                    return false;
            }
        }
        return true;
    }

    // These five are borrowed and must outlive the body; parsePly holds them for the whole of the
    // read.
    const Header& header;
    Values& values;
    ModelFolder& folder;
    ImportedModel& model;
    LoadFailure& failure;
    // One role for each property of the vertex element, in the same order.
    std::vector<Role> roles;
    bool withNormals = false;
    bool withTexcoords = false;
    bool withColours = false;
    bool withAlpha = false;
    // The header's: the faces may come before the vertices they name.
    std::uint64_t vertexCount = 0;
    // The place of the corner list among the face element's properties, set by findCorners before
    // readFaces uses it.
    std::size_t cornerProperty = 0;
    // Where each waiting face begins in polygonCorners, which holds the vertex numbers of all
    // those faces end to end.
    std::vector<std::size_t> polygonStarts;
    std::vector<std::uint32_t> polygonCorners;
};

}  // namespace

// Parses a whole file already in memory. On success read holds the model; on failure it is back to
// its empty state and failure says why.
bool parsePly(const unsigned char* bytes, std::size_t size, ModelFolder& folder, ReadModel& read,
              LoadFailure& failure) {
    read = ReadModel{};
    read.up = UpAxis::plusY;
    Header header;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    // The order matters: bodyStart is only meaningful once parseHeader has succeeded, and the
    // counts must be found to fit before PlyBody makes storage from them.
    bool parsed =
        parseHeader(text, header, failure) && countsFit(header, size - header.bodyStart, failure);
    if (parsed) {
        Values values(bytes + header.bodyStart, bytes + size, header.encoding);
        PlyBody body(header, values, folder, read.model, failure);
        // The vectors filled while the body is read throw when storage runs out; here that becomes
        // an ordinary failure of this file.
        try {
            parsed = body.read(read.hasNormals);
        } catch (const std::bad_alloc&) {
            failure.set("no storage for its vertices and faces");
            parsed = false;
        }
    }
    if (!parsed) {
        // The read may have stopped halfway, so what was made is dropped and no caller sees a
        // partial model.
        read = ReadModel{};
        return false;
    }
    return true;
}

// Leaves the reading of the file to readWholeThenParse and hands it parsePly as the parser for the
// bytes.
bool readPly(const char* path, ReadModel& read, LoadFailure& failure) {
    return readWholeThenParse(&parsePly, path, read, failure);
}
