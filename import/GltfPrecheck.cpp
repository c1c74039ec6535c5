// A glTF file's start and its JSON's shape, checked with nlohmann-json before tinygltf reads
// it: the library's own complaints name its internals ("accessor[0] invalid bufferView") or
// quote its JSON parser, and it reads buffers before it looks at what the file requires.
#include "import/GltfPrecheck.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "import/GltfExtensions.h"
#include "platform/LoadFailure.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif
#include <nlohmann/json.hpp>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

using Json = nlohmann::json;

// The UTF-8 form of the byte-order mark, which some editors write at the head of a text file.
// startsAsGltfJson steps over it before it looks for the opening brace.
constexpr unsigned char byteOrderMark[] = {0xef, 0xbb, 0xbf};

// JSON's own four white space characters and no others, so a form feed or vertical tab counts as
// content, and the answer does not change with the locale as std::isspace's can.
bool isSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What a file that is not glTF begins with: its first printable text quoted and cut short
// (a web page saved in a model's place), or its first bytes in hexadecimal.
void sayBeginning(const unsigned char* bytes, std::size_t size, LoadFailure& failure) {
    constexpr std::size_t longestText = 32;
    constexpr std::size_t bytesShown = 8;
    std::size_t start = 0;
    while (start < size && isSpace(bytes[start])) ++start;
    // Nothing but white space was found. An empty file ends here too, with start and size both 0,
    // and the size tells the two messages apart.
    if (start == size) {
        failure.set(size == 0 ? "not a glTF file: it is empty"
                              : "not a glTF file: it holds only white space");
        return;
    }
    // The text runs over printable ASCII only, so a line break, a control byte or any byte from
    // 0x7f up ends it and none of these reaches the message.
    std::size_t end = start;
    while (end < size && end - start < longestText && bytes[end] >= 0x20 && bytes[end] < 0x7f)
        ++end;
    // Four printable characters in a row are taken as text; fewer could turn up by chance in
    // binary data, so they count only when they reach the end of the file. A file holding just
    // "hi" is quoted, while "hi" followed by a zero byte is shown in hexadecimal.
    if (end - start >= 4 || (end == size && end > start)) {
        // The dots are added only when the length limit stopped the text: 40 letters show as 32
        // and "...", while a first line of 10 letters ended by a line break shows without them.
        const bool cut = end < size && bytes[end] >= 0x20 && bytes[end] < 0x7f;
        const std::string text(reinterpret_cast<const char*>(bytes + start), end - start);
        failure.set("not a glTF file: it begins with \"%s%s\"", text.c_str(), cut ? "..." : "");
        return;
    }
    // Three characters a byte and the closing zero. The first byte has no space before it, so
    // eight bytes take 2 + 7 * 3 = 23 characters of the 25.
    char shown[3 * bytesShown + 1] = {};
    std::size_t at = 0;
    for (std::size_t i = 0; i < size && i < bytesShown; ++i)
        at += std::snprintf(shown + at, sizeof shown - at, i == 0 ? "%02x" : " %02x", bytes[i]);
    failure.set("not a glTF file: it begins with the bytes %s%s, not text", shown,
                size > bytesShown ? " ..." : "");
}

// Where a byte of the text is, as a person counts it.
void lineAndColumn(const unsigned char* text, std::size_t size, std::size_t byte, std::size_t& line,
                   std::size_t& column) {
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < byte && i < size; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// The top-level members that hold a list of objects, each object of which the parser reads.
constexpr const char* objectLists[] = {
    "accessors", "animations", "buffers",  "bufferViews", "cameras", "images",   "materials",
    "meshes",    "nodes",      "samplers", "scenes",      "skins",   "textures",
};

// The kinds a member can be held to. The integer kind is for indices and component types, where a
// fraction has no meaning; number takes whole and fractional values alike.
enum class Kind { number, integer, string, object, array };

// Each name carries its article, as it ends the sentence "... that is not" in memberOfKind's
// message.
const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::number:
            return "a number";
        case Kind::integer:
            return "a whole number";
        case Kind::string:
            return "a string";
        case Kind::object:
            return "an object";
        case Kind::array:
            return "an array";
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so a
    // compiler can warn when a new kind is not handled here; isKind is laid out the same way.
    return "";
}

// The library decides by how the number is written: 3 is an integer and also a number, but 3.0 is
// stored as floating point and fails Kind::integer.
bool isKind(const Json& value, Kind kind) {
    switch (kind) {
        case Kind::number:
            return value.is_number();
        case Kind::integer:
            return value.is_number_integer();
        case Kind::string:
            return value.is_string();
        case Kind::object:
            return value.is_object();
        case Kind::array:
            return value.is_array();
    }
    return false;
}

// The members of an object of a list the parser reads as numbers, names or lists, and
// refuses where they are something else (or, where required, missing).
struct MemberRule {
    // Compared with the names in objectLists by their text, so a rule whose list is not spelled as
    // it is there would never be applied.
    const char* list;
    const char* member;
    Kind kind;
    // Where false, the member may be missing, but if it is there it must still be of the kind.
    bool required;
};

// These rules hold presence and kind, not range: a negative count or an index past its list passes
// here. Later passes lean on them, as checkAccessorUse does when it takes each mesh's "primitives"
// without looking whether it is there.
constexpr MemberRule memberRules[] = {
    {"buffers", "byteLength", Kind::number, true},
    {"bufferViews", "buffer", Kind::integer, true},
    {"bufferViews", "byteLength", Kind::number, true},
    {"accessors", "componentType", Kind::integer, true},
    {"accessors", "count", Kind::number, true},
    {"accessors", "type", Kind::string, true},
    {"meshes", "primitives", Kind::array, true},
    {"textures", "source", Kind::integer, false},
};

// A member, where the object has it, of the kind it must be.
bool memberOfKind(const Json& object, const char* member, Kind kind, const char* where,
                  LoadFailure& failure, bool required) {
    // The where text opens the message, so a caller passes a phrase that reads as its subject:
    // "accessors 3" gives: accessors 3 has no "count".
    const auto found = object.find(member);
    if (found == object.end()) {
        if (!required) return true;
        failure.set("%s has no \"%s\"", where, member);
        return false;
    }
    if (isKind(*found, kind)) return true;
    failure.set("%s has a \"%s\" that is not %s", where, member, kindName(kind));
    return false;
}

// The version asked for, "2.0" or "2.1": its major and minor number.
bool versionOf(const std::string& text, int& major, int& minor) {
    // Both numbers must be there, so "2" alone fails. What follows the second number is not looked
    // at: "2.0.1" reads as 2 and 0.
    return std::sscanf(text.c_str(), "%d.%d", &major, &minor) == 2;
}

bool checkAsset(const Json& root, LoadFailure& failure) {
    const auto asset = root.find("asset");
    // The test against end() comes first, since an iterator at the end must not be followed. The
    // same order is kept wherever a member is found and then looked into.
    if (asset == root.end() || !asset->is_object()) {
        failure.set("not a glTF file: its JSON has no \"asset\" object");
        return false;
    }
    const auto version = asset->find("version");
    if (version == asset->end() || !version->is_string()) {
        failure.set("not a glTF file: its \"asset\" gives no version");
        return false;
    }
    int major = 0, minor = 0;
    const std::string text = version->get<std::string>();
    if (!versionOf(text, major, minor)) {
        // The version is the file's own text and can be of any length, so the message takes at
        // most 16 bytes of it.
        failure.set("its \"asset\" gives the version \"%.16s\", which is not a glTF version",
                    text.c_str());
        return false;
    }
    // Only the major number decides here: a file of version 2.1 goes on, and is refused only if
    // its minVersion asks for more than 2.0.
    if (major != 2) {
        failure.set("a glTF of version %d.%d; only glTF 2 is read: export it as glTF 2.0", major,
                    minor);
        return false;
    }
    const auto least = asset->find("minVersion");
    // The member is optional, and one that is no string, or that versionOf cannot read, is passed
    // over.
    if (least != asset->end() && least->is_string()) {
        int leastMajor = 0, leastMinor = 0;
        const std::string leastText = least->get<std::string>();
        // A minVersion of 2.0 passes; 2.1 is refused for its minor number and 3.0 for its major
        // one.
        if (versionOf(leastText, leastMajor, leastMinor) && (leastMajor > 2 || leastMinor > 0)) {
            failure.set("it needs a reader of glTF %d.%d; this program reads glTF 2.0", leastMajor,
                        leastMinor);
            return false;
        }
    }
    return true;
}

// Lists where lists belong, of objects where objects belong, with the members the parser
// requires.
bool checkLists(const Json& root, LoadFailure& failure) {
    for (const char* name : objectLists) {
        const auto list = root.find(name);
        // An absent list is no fault. So the later passes need only test for absence: a list they
        // find is an array, and its elements are objects.
        if (list == root.end()) continue;
        if (!list->is_array()) {
            failure.set("its \"%s\" is not a list", name);
            return false;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& element = (*list)[i];
            // Room for the longest list name, 11 characters, a space, the 20 digits a 64-bit index
            // can have and the closing zero.
            char where[64];
            std::snprintf(where, sizeof where, "%s %zu", name, i);
            if (!element.is_object()) {
                failure.set("%s is not an object", where);
                return false;
            }
            for (const MemberRule& rule : memberRules) {
                if (std::strcmp(rule.list, name) == 0 &&
                    !memberOfKind(element, rule.member, rule.kind, where, failure, rule.required))
                    return false;
            }
        }
    }
    // These two hold names, not objects, so they are checked apart from objectLists. checkRequired
    // reads each required name as a string without testing it again.
    for (const char* name : {"extensionsUsed", "extensionsRequired"}) {
        const auto list = root.find(name);
        if (list == root.end()) continue;
        if (!list->is_array()) {
            failure.set("its \"%s\" is not a list", name);
            return false;
        }
        for (const Json& element : *list) {
            if (!element.is_string()) {
                failure.set("its \"%s\" holds something other than a name", name);
                return false;
            }
        }
    }
    // Only the kind of the default scene's index is checked here; its range is checked when the
    // conversion looks for the root nodes.
    return memberOfKind(root, "scene", Kind::integer, "its JSON", failure, false);
}

// The first extension the file requires that this build does not read.
bool checkRequired(const Json& root, LoadFailure& failure) {
    // Only extensionsRequired can refuse a file here; an extension listed in extensionsUsed alone
    // passes.
    const auto required = root.find("extensionsRequired");
    if (required == root.end()) return true;
    for (const Json& element : *required) {
        // This throws if the element is no string, and it runs outside precheckGltfJson's try
        // block, so checkLists must have run first.
        const std::string name = element.get<std::string>();
        const GltfExtensionRow* row = gltfExtension(name);
        // A row alone is not enough: the table also holds extensions that are known but not read,
        // each with its own refusal text.
        if (row != nullptr && row->read) continue;
        if (row != nullptr) {
            failure.set("%s", row->refusal);
        } else {
            // Here the constant is itself the format and takes the name, while a row's refusal is
            // passed through "%s" and printed as it stands.
            failure.set(unknownGltfExtension, name.c_str());
        }
        return false;
    }
    return true;
}

// The accessor at index, where it is an object of the list (checkLists saw to that).
const Json* accessorAt(const Json& root, const Json& index) {
    const auto accessors = root.find("accessors");
    if (!index.is_number_integer() || accessors == root.end()) return nullptr;
    const auto at = index.get<long long>();
    // The negative test comes before the cast, which would turn -1 into a huge unsigned number.
    if (at < 0 || static_cast<unsigned long long>(at) >= accessors->size()) return nullptr;
    return &(*accessors)[static_cast<std::size_t>(at)];
}

// Accessors the parser looks into as it reads the meshes: a primitive's indices, which it
// takes from a buffer view, and any accessor's sparse part, which it reads whole.
bool checkAccessorUse(const Json& root, LoadFailure& failure) {
    const auto meshes = root.find("meshes");
    if (meshes != root.end()) {
        for (std::size_t m = 0; m < meshes->size(); ++m) {
            // On a constant value operator[] needs the member to exist; the required rule for
            // "primitives" sees to that.
            const Json& primitives = (*meshes)[m]["primitives"];
            for (std::size_t p = 0; p < primitives.size(); ++p) {
                const Json& primitive = primitives[p];
                if (!primitive.is_object()) {
                    failure.set("mesh %zu: primitive %zu is not an object", m, p);
                    return false;
                }
                const auto attributes = primitive.find("attributes");
                if (attributes == primitive.end() || !attributes->is_object()) {
                    failure.set("mesh %zu: primitive %zu has no attributes", m, p);
                    return false;
                }
                const auto indices = primitive.find("indices");
                // A primitive without indices draws its vertices in order, so there is no accessor
                // to look into.
                if (indices == primitive.end()) continue;
                // A Draco primitive's indices are in its compressed data, not in a view.
                const auto extensions = primitive.find("extensions");
                if (extensions != primitive.end() && extensions->is_object() &&
                    extensions->contains("KHR_draco_mesh_compression"))
                    continue;
                const Json* accessor = accessorAt(root, *indices);
                if (accessor == nullptr) {
                    failure.set(
                        "mesh %zu: primitive %zu names indices that are no accessor of "
                        "the file",
                        m, p);
                    return false;
                }
                if (accessor->find("bufferView") == accessor->end()) {
                    failure.set(
                        "mesh %zu: primitive %zu has indices without a buffer view (all "
                        "zero, or sparse), which this program does not read",
                        m, p);
                    return false;
                }
            }
        }
    }
    const auto accessors = root.find("accessors");
    if (accessors == root.end()) return true;
    for (std::size_t i = 0; i < accessors->size(); ++i) {
        // Every accessor is looked at, whether or not a mesh uses it.
        const auto sparse = (*accessors)[i].find("sparse");
        if (sparse == (*accessors)[i].end()) continue;
        // One buffer serves the three phrases in turn. The longest, for the sparse indices, takes
        // 46 characters with a 20-digit index, and the closing zero.
        char where[48];
        std::snprintf(where, sizeof where, "accessor %zu's sparse part", i);
        if (!sparse->is_object()) {
            failure.set("%s is not an object", where);
            return false;
        }
        // "indices" and "values" must be known to be objects before the checks below reach into
        // them with operator[].
        if (!memberOfKind(*sparse, "count", Kind::integer, where, failure, true) ||
            !memberOfKind(*sparse, "indices", Kind::object, where, failure, true) ||
            !memberOfKind(*sparse, "values", Kind::object, where, failure, true))
            return false;
        std::snprintf(where, sizeof where, "accessor %zu's sparse indices", i);
        // The indices state a component type of their own; the values take the accessor's, so only
        // a buffer view is asked of them below.
        if (!memberOfKind((*sparse)["indices"], "bufferView", Kind::integer, where, failure,
                          true) ||
            !memberOfKind((*sparse)["indices"], "componentType", Kind::integer, where, failure,
                          true))
            return false;
        std::snprintf(where, sizeof where, "accessor %zu's sparse values", i);
        if (!memberOfKind((*sparse)["values"], "bufferView", Kind::integer, where, failure, true))
            return false;
    }
    return true;
}

// A picture in a buffer view: the parser takes the address of the view's first byte in its
// buffer before any range of ours is checked, so the view must lie within the buffer's stated
// length (which the parser holds the buffer's data to).
bool checkImageViews(const Json& root, LoadFailure& failure) {
    const auto images = root.find("images");
    if (images == root.end()) return true;
    const auto views = root.find("bufferViews");
    const auto buffers = root.find("buffers");
    // Values are compared as doubles, so adding a huge offset and length cannot wrap round to a
    // small sum, as unsigned integers could.
    auto numberAt = [](const Json& object, const char* member, double fallback) {
        const auto found = object.find(member);
        return found != object.end() && found->is_number() ? found->get<double>() : fallback;
    };
    for (std::size_t i = 0; i < images->size(); ++i) {
        const Json& image = (*images)[i];
        if (!image.is_object()) continue;
        const auto viewIndex = image.find("bufferView");
        // A picture without a buffer view has no range to check here.
        if (viewIndex == image.end()) continue;
        const Json* view = nullptr;
        if (viewIndex->is_number_integer() && views != root.end()) {
            const auto at = viewIndex->get<long long>();
            if (at >= 0 && static_cast<unsigned long long>(at) < views->size())
                view = &(*views)[static_cast<std::size_t>(at)];
        }
        if (view == nullptr || !view->is_object()) {
            failure.set("image %zu names a buffer view the file does not have", i);
            return false;
        }
        const Json* buffer = nullptr;
        const auto bufferIndex = view->find("buffer");
        if (bufferIndex != view->end() && bufferIndex->is_number_integer() &&
            buffers != root.end()) {
            const auto at = bufferIndex->get<long long>();
            if (at >= 0 && static_cast<unsigned long long>(at) < buffers->size())
                buffer = &(*buffers)[static_cast<std::size_t>(at)];
        }
        if (buffer == nullptr || !buffer->is_object()) {
            failure.set("image %zu: its buffer view names a buffer the file does not have", i);
            return false;
        }
        const double offset = numberAt(*view, "byteOffset", 0.0);
        // The fallback of -1 makes a missing length fail the test below, while a missing offset is
        // 0, glTF's default.
        const double length = numberAt(*view, "byteLength", -1.0);
        const double held = numberAt(*buffer, "byteLength", -1.0);
        // The test states what must hold and refuses the rest. An offset of 100 and a length of 50
        // need a buffer of at least 150 bytes; with 149 the picture is refused, as is a view of
        // length 0.
        if (!(offset >= 0 && length > 0 && held >= 0 && offset + length <= held)) {
            failure.set("image %zu: its buffer view runs past its buffer", i);
            return false;
        }
    }
    return true;
}

}  // namespace

bool startsAsGltfJson(const unsigned char* bytes, std::size_t size, LoadFailure& failure) {
    std::size_t at = 0;
    // The size is tested first, so that memcmp does not read past a file shorter than the mark.
    if (size >= 3 && std::memcmp(bytes, byteOrderMark, 3) == 0) at = 3;
    while (at < size && isSpace(bytes[at])) ++at;
    // Only the brace is looked for, so any JSON object passes here; whether it is glTF is found by
    // checkAsset.
    if (at < size && bytes[at] == '{') return true;
    sayBeginning(bytes, size, failure);
    return false;
}

// Parses the whole text into a tree of its own, then runs the checks in an order they depend on,
// stopping at the first that fails: checkLists settles the shapes that the later ones take for
// granted.
bool precheckGltfJson(const unsigned char* json, std::size_t size, LoadFailure& failure) {
    Json root;
    try {
        root = Json::parse(json, json + size);
    } catch (const Json::parse_error& error) {
        std::size_t line = 0, column = 0;
        // The library counts the byte from 1 and gives 0 when it has no position, while
        // lineAndColumn takes an offset from 0.
        lineAndColumn(json, size, error.byte == 0 ? 0 : error.byte - 1, line, column);
        // When the text ends too soon, the library's position lies past the last byte, and a
        // column there would tell the reader nothing.
        if (error.byte >= size) {
            failure.set("its JSON breaks off at line %zu, before its end", line);
        } else {
            failure.set("its JSON is malformed at line %zu, column %zu", line, column);
        }
        return false;
    } catch (const std::bad_alloc&) {
        failure.set("no storage to read its JSON");
        return false;
    } catch (const Json::exception&) {
        // Json::exception is the base of parse_error, so this handler must stay after the first,
        // or the line and column would be lost.
        failure.set("its JSON is malformed");
        return false;
    }
    if (!root.is_object()) {
        failure.set("not a glTF file: its JSON is not an object");
        return false;
    }
    // The version first: a glTF 1 file differs in every list after it.
    return checkAsset(root, failure) && checkLists(root, failure) && checkRequired(root, failure) &&
           checkAccessorUse(root, failure) && checkImageViews(root, failure);
}
