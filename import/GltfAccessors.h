// A glTF accessor's elements read where they lie, each range checked against its buffer view
// and buffer first; sparse accessors and those without a view made whole.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace tinygltf {
class Model;
}  // namespace tinygltf
class LoadFailure;
class ModelFolder;

// Where each buffer's bytes lie: the library's own storage, or for a GLB's buffer 0 the
// binary chunk where it lies in the file.
using BufferBytes = std::vector<std::span<const unsigned char>>;

// glTF's component types, as its accessors number them.
namespace gltfComponent {
inline constexpr int signedByte = 5120;
inline constexpr int unsignedByte = 5121;
inline constexpr int signedShort = 5122;
inline constexpr int unsignedShort = 5123;
inline constexpr int unsignedInt = 5125;
inline constexpr int floating = 5126;
}  // namespace gltfComponent

// One accessor's elements, its range checked against its buffer view and buffer.
struct AccessorView {
    const unsigned char* base = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;
    std::size_t componentSize = 0;
    int components = 0;
    bool normalized = false;
    // The elements made whole here, where the file gives them in part (a sparse accessor,
    // or one without a buffer view, whose elements are zero): base points into it.
    std::vector<unsigned char> made;

    float component(std::size_t element, int c) const {
        const unsigned char* at = base + element * stride + std::size_t(c) * componentSize;
        switch (componentType) {
            case gltfComponent::floating: {
                float value;
                std::memcpy(&value, at, 4);
                return value;
            }
            case gltfComponent::unsignedByte:
                return normalized ? at[0] / 255.0f : at[0];
            case gltfComponent::signedByte: {
                const float value = static_cast<signed char>(at[0]);
                return normalized ? std::fmax(value / 127.0f, -1.0f) : value;
            }
            case gltfComponent::unsignedShort: {
                std::uint16_t value;
                std::memcpy(&value, at, 2);
                return normalized ? value / 65535.0f : value;
            }
            case gltfComponent::signedShort: {
                std::int16_t value;
                std::memcpy(&value, at, 2);
                return normalized ? std::fmax(value / 32767.0f, -1.0f) : float(value);
            }
            case gltfComponent::unsignedInt: {
                std::uint32_t value;
                std::memcpy(&value, at, 4);
                return static_cast<float>(value);
            }
        }
        return 0.0f;
    }

    std::uint32_t index(std::size_t element) const {
        const unsigned char* at = base + element * stride;
        switch (componentType) {
            case gltfComponent::unsignedByte:
                return at[0];
            case gltfComponent::unsignedShort: {
                std::uint16_t value;
                std::memcpy(&value, at, 2);
                return value;
            }
            default: {
                std::uint32_t value;
                std::memcpy(&value, at, 4);
                return value;
            }
        }
    }
};

std::size_t componentSizeOf(int type);
// The components of an accessor type (SCALAR 1 to VEC4 4, MAT4 16); 0 for any other.
int componentsOf(int type);

// The accessor's elements, of at least components components each (0: indices, unsigned
// scalars); a MAT4 is taken only where 16 are asked for. Its range is checked first, and
// a sparse accessor or one without a buffer view is made whole within the folder's allowance.
bool viewOf(const tinygltf::Model& gltf, const BufferBytes& buffers, int accessorIndex,
            int components, const char* what, ModelFolder& folder, AccessorView& view,
            LoadFailure& failure);
