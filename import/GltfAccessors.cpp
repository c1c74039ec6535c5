// Reading glTF accessors: component sizes, ranges within views and buffers, sparse values.
#include "import/GltfAccessors.h"

#include <cstdio>
#include <new>

#include "import/ModelFolder.h"
#include "platform/LoadFailure.h"

#include "import/TinyGltf.h"

// Turns an accessor index into an AccessorView whose elements may be read without further range
// checks. viewOf judges the accessor's type, then has rangeOf hold its bytes to the buffer view
// and the buffer. An accessor with its own view and no sparse part is read where it lies; the
// others are copied or zeroed into the view's own storage, paid for from the folder's allowance,
// and applySparse then overwrites single elements. Failures are said in the LoadFailure and end in
// false, and the view is not to be used after one.
std::size_t componentSizeOf(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
    }
    // A component type outside the cases has size 0, which viewOf takes as a type to refuse. Its
    // later divisions by the element size rely on that.
    return 0;
}

int componentsOf(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        case TINYGLTF_TYPE_MAT4:
            return 16;
    }
    // A 0 here fails viewOf's type test both ways: it is not the 1 that indices need, and it is
    // below the count a caller asks for.
    return 0;
}

namespace {

// Where count elements of elementSize bytes, stride apart (0: side by side), lie in buffer
// view index from byteOffset on, each range checked against its view and buffer so that no
// product can wrap.
bool rangeOf(const tinygltf::Model& gltf, const BufferBytes& buffers, int index,
             std::size_t byteOffset, std::size_t count, std::size_t elementSize, std::size_t stride,
             const char* what, const unsigned char*& base, LoadFailure& failure) {
    if (index < 0 || std::size_t(index) >= gltf.bufferViews.size()) {
        failure.set("%s names buffer view %d; the file has %zu", what, index,
                    gltf.bufferViews.size());
        return false;
    }
    const tinygltf::BufferView& bufferView = gltf.bufferViews[std::size_t(index)];
    if (bufferView.buffer < 0 || std::size_t(bufferView.buffer) >= buffers.size()) {
        failure.set("buffer view %d names buffer %d; the file has %zu", index, bufferView.buffer,
                    buffers.size());
        return false;
    }
    const std::span<const unsigned char> data = buffers[std::size_t(bufferView.buffer)];
    // The offset is tested first so that the subtraction cannot wrap. With 100 bytes of data and
    // an offset of 40, a length of 70 is refused because only 60 bytes remain.
    if (bufferView.byteOffset > data.size() ||
        bufferView.byteLength > data.size() - bufferView.byteOffset) {
        failure.set("buffer view %d runs past its buffer's %zu bytes", index, data.size());
        return false;
    }
    if (stride == 0) stride = elementSize;
    // count must be at least 1, or count - 1 wraps; both callers see to that. The last element
    // needs only elementSize bytes, not a full stride. With 100 bytes, offset 4, elements of 12
    // and stride 16, (100 - 4 - 12) / 16 is 5, so 6 elements fit, the last ending at byte 96, and
    // 7 do not.
    const bool fits = stride >= elementSize && byteOffset <= bufferView.byteLength &&
                      elementSize <= bufferView.byteLength - byteOffset &&
                      count - 1 <= (bufferView.byteLength - byteOffset - elementSize) / stride;
    if (!fits) {
        failure.set("%s: %zu elements do not fit in buffer view %d's %zu bytes", what, count, index,
                    bufferView.byteLength);
        return false;
    }
    base = data.data() + bufferView.byteOffset + byteOffset;
    return true;
}

// A sparse accessor's values put into its elements (made already, from its buffer view or
// zero), each of its indices held to the accessor's count.
bool applySparse(const tinygltf::Model& gltf, const BufferBytes& buffers, int accessorIndex,
                 const tinygltf::Accessor& accessor, std::size_t elementSize, AccessorView& view,
                 LoadFailure& failure) {
    // view.made must already hold view.count elements packed elementSize apart, since the values
    // are written straight into it.
    const auto& sparse = accessor.sparse;
    char what[48];
    std::snprintf(what, sizeof what, "accessor %d's sparse indices", accessorIndex);
    if (sparse.count < 1 || std::size_t(sparse.count) > view.count) {
        failure.set("accessor %d: %d sparse values for its %zu elements", accessorIndex,
                    sparse.count, view.count);
        return false;
    }
    const int indexType = sparse.indices.componentType;
    if (indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        failure.set("%s are of component type %d; they are unsigned bytes, shorts or ints", what,
                    indexType);
        return false;
    }
    // These offsets are signed, so a negative one has to be refused before the casts below turn it
    // into a huge size.
    if (sparse.indices.byteOffset < 0 || sparse.values.byteOffset < 0) {
        failure.set("accessor %d: a sparse part at a negative offset", accessorIndex);
        return false;
    }
    const std::size_t count = std::size_t(sparse.count);
    // A small view over the sparse indices, filled by hand, lets index() decode whichever of the
    // three widths the file uses.
    AccessorView indices;
    indices.componentType = indexType;
    indices.componentSize = componentSizeOf(indexType);
    indices.stride = indices.componentSize;
    if (!rangeOf(gltf, buffers, sparse.indices.bufferView, std::size_t(sparse.indices.byteOffset),
                 count, indices.componentSize, 0, what, indices.base, failure))
        return false;
    std::snprintf(what, sizeof what, "accessor %d's sparse values", accessorIndex);
    const unsigned char* values = nullptr;
    if (!rangeOf(gltf, buffers, sparse.values.bufferView, std::size_t(sparse.values.byteOffset),
                 count, elementSize, 0, what, values, failure))
        return false;
    // Where an index comes twice, the later value wins. A bad index stops the loop with the
    // earlier values already written, so a failed view is left half patched.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t element = indices.index(i);
        if (element >= view.count) {
            failure.set("accessor %d: a sparse index of %u; the accessor has %zu elements",
                        accessorIndex, element, view.count);
            return false;
        }
        std::memcpy(view.made.data() + std::size_t(element) * elementSize, values + i * elementSize,
                    elementSize);
    }
    return true;
}

}  // namespace

bool viewOf(const tinygltf::Model& gltf, const BufferBytes& buffers, int accessorIndex,
            int components, const char* what, ModelFolder& folder, AccessorView& view,
            LoadFailure& failure) {
    if (accessorIndex < 0 || std::size_t(accessorIndex) >= gltf.accessors.size()) {
        failure.set("%s names accessor %d; the file has %zu", what, accessorIndex,
                    gltf.accessors.size());
        return false;
    }
    const tinygltf::Accessor& accessor = gltf.accessors[std::size_t(accessorIndex)];
    view.componentType = accessor.componentType;
    view.componentSize = componentSizeOf(accessor.componentType);
    view.components = componentsOf(accessor.type);
    view.normalized = accessor.normalized;
    view.count = accessor.count;
    // Asking for 0 components means the caller wants indices, which are held to single unsigned
    // integers.
    const bool indexType = components == 0;
    // For attributes a wider type passes: a caller asking for 3 may get a VEC4 and must step by
    // stride, not by its own width. A VEC2 is refused there. Callers needing an exact type test
    // view.components afterwards.
    const bool typeFits =
        view.componentSize != 0 && view.componentType != TINYGLTF_COMPONENT_TYPE_INT &&
        (indexType
             ? view.components == 1 && accessor.componentType != TINYGLTF_COMPONENT_TYPE_BYTE &&
                   accessor.componentType != TINYGLTF_COMPONENT_TYPE_SHORT &&
                   accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT
             : view.components >= components && (view.components != 16 || components == 16));
    if (!typeFits) {
        failure.set("%s (accessor %d) has a type or component type it cannot have", what,
                    accessorIndex);
        return false;
    }
    // An empty accessor succeeds without a base being set, so callers must look at count before
    // reading an element.
    if (view.count == 0) return true;
    const std::size_t elementSize = view.componentSize * std::size_t(view.components);
    const bool whole = accessor.bufferView >= 0 && !accessor.sparse.isSparse;
    if (accessor.bufferView >= 0) {
        // The view index is not checked yet, so a bad one gives stride 0 here and is left for
        // rangeOf to refuse with its own message.
        const std::size_t stride =
            std::size_t(accessor.bufferView) < gltf.bufferViews.size()
                ? gltf.bufferViews[std::size_t(accessor.bufferView)].byteStride
                : 0;
        char named[32];
        std::snprintf(named, sizeof named, "accessor %d", accessorIndex);
        if (!rangeOf(gltf, buffers, accessor.bufferView, accessor.byteOffset, view.count,
                     elementSize, stride, named, view.base, failure))
            return false;
        view.stride = stride != 0 ? stride : elementSize;
        // The view now points into the buffer's bytes, which must outlive it.
        if (whole) return true;
    }
    // Made whole here, from the buffer view or, without one, from zero (as glTF has it), then
    // the sparse values put in: their count is first held to what the model may still take.
    if (view.count > folder.allowanceLeft() / elementSize) {
        failure.set("accessor %d: %zu elements of %zu bytes, more than a model may hold",
                    accessorIndex, view.count, elementSize);
        return false;
    }
    if (!folder.take(std::uint64_t{view.count} * elementSize, "an accessor made whole", failure))
        return false;
    try {
        view.made.assign(view.count * elementSize, 0);
    } catch (const std::bad_alloc&) {
        failure.set("no storage for accessor %d's %zu elements", accessorIndex, view.count);
        return false;
    }
    // A null base means the accessor has no buffer view and stays zero, so view has to come in
    // with base null, as a default one does. The copy also packs strided elements side by side.
    if (view.base != nullptr) {
        for (std::size_t i = 0; i < view.count; ++i)
            std::memcpy(view.made.data() + i * elementSize, view.base + i * view.stride,
                        elementSize);
    }
    // base points into this view's own vector, so a copy of the view would still read the
    // original's storage.
    view.base = view.made.data();
    view.stride = elementSize;
    return !accessor.sparse.isSparse ||
           applySparse(gltf, buffers, accessorIndex, accessor, elementSize, view, failure);
}
