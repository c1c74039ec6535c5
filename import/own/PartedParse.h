// The mesh text's values parsed on several threads, in parts of the text.
#pragma once

#include <cstddef>

#include "import/own/MeshValues.h"

namespace meshText {

class TextSource;

// A large file is read and parsed in parts of at most this size, each in a buffer of its
// thread's own, so the text never stands whole beside the vertices; small enough that the
// threads' parts together stay a small share of the vertex storage.
inline constexpr std::size_t filePartSize = std::size_t{4} << 20;

// How many threads parse length bytes of values: threads when given, otherwise as many
// as the text's size is worth, within the processors this process may use.
std::size_t partsFor(std::size_t length, unsigned threads);

// Parses the wanted values of the text from offset begin on into destination, in parts of
// partSize bytes on up to threads threads. False when the text is not one number a word
// up to the last value wanted (two numbers run together, a word longer than a part's
// overlap, a stop before the last vertex), or a part could not be read: the caller then
// reads it on one thread, which also says where it stopped. Also false when the run was
// asked to end (platform/EndRequest.h), seen between parts.
bool parseInParts(const TextSource& source, std::size_t begin, std::size_t partSize,
                  std::size_t wanted, const Destination& destination, std::size_t threads);

}  // namespace meshText
