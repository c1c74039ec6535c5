// The glTF extensions the reader knows by name, one row each in one table: whether this
// build reads it, and the line a file that requires it is refused with where it does not.
#pragma once

#include <string_view>

struct GltfExtensionRow {
    const char* name;
    // Whether this build reads it, so that a file may require it.
    bool read;
    // Where it is not read: the refusal, after "torvex: FILE: ", saying what to do instead.
    const char* refusal;
};

// The row of the extension named, or null for one no row names.
const GltfExtensionRow* gltfExtension(std::string_view name);

// The refusal of a file requiring an extension no row names (one %s: the name).
inline constexpr const char* unknownGltfExtension =
    "needs the glTF extension %s, which this program does not read";
