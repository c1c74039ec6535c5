// The pictures a model's parts name, decoded by the parent: a named file only from inside
// the model's own folder, and every picture's size checked before it is decoded.
#pragma once

#include <cstdint>
#include <string>

#include "import/ImportedModel.h"
#include "import/assimp/AssimpReply.h"

class LoadFailure;

// The most a decoded picture may take.
inline constexpr std::uint64_t textureByteCap = std::uint64_t{1} << 30;

// folder: the model's folder, resolved. On failure failure says why.
bool decodeTexture(const TextureSource& source, const std::string& folder, ModelImage& image,
                   LoadFailure& failure);
