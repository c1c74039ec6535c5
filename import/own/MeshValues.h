// The mesh text's values into vertices: through a window on one thread, which decides
// every case and says where it stopped, or a part's words, each one number, on any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "import/ModelVertex.h"
#include "import/own/MeshNumberGrammar.h"

class LoadFailure;

namespace meshText {

class TextWindow;

inline constexpr std::size_t valuesPerVertex = 8;

// Where a run of values stopped, as an offset into the text (notANumber, outOfRange: the
// offending characters).
struct Stop {
    StopKind kind = StopKind::none;
    std::uint64_t at = 0;
};

// What becomes of the values read: only checked, stored as written, or stored with each v
// turned over (1 - v), as GL counts v from the picture's bottom row.
enum class Store { checkOnly, asWritten, vFromBottom };

// Where the values go: vertex after vertex.
struct Destination {
    ModelVertex* vertices = nullptr;  // null: the values are only checked
    bool vFromBottom = false;

    Store store() const {
        if (vertices == nullptr) return Store::checkOnly;
        return vFromBottom ? Store::vFromBottom : Store::asWritten;
    }
};

// Parses up to wanted values from offset on into destination, on this thread, reading on
// through the window as it goes. Returns how many were taken before a stop, which stop
// says.
std::size_t parseValues(TextWindow& window, std::size_t offset, std::size_t wanted,
                        const Destination& destination, Stop& stop, LoadFailure* failure);

// Parses the first wanted words of [p, end) into destination from value index first on,
// each word being exactly one number, and end falling at white space or the text's end.
// False when a word is anything else: the caller then reads the values on one thread.
bool parseWords(const char* p, const char* end, std::size_t wanted, const Destination& destination,
                std::size_t first);

}  // namespace meshText
