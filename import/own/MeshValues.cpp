// The loops that take the mesh text's values one number at a time and store them.
#include "import/own/MeshValues.h"

#include "import/own/TextWindow.h"

namespace meshText {

namespace {

constexpr float ModelVertex::*const vertexFields[valuesPerVertex] = {
    &ModelVertex::x,  &ModelVertex::y,  &ModelVertex::z,  &ModelVertex::tu,
    &ModelVertex::tv, &ModelVertex::nx, &ModelVertex::ny, &ModelVertex::nz,
};

// Decided when compiled, so the loops that store every value test nothing more for it.
template <Store store>
void put(ModelVertex* vertices, std::size_t index, float value) {
    if constexpr (store != Store::checkOnly) {
        const std::size_t field = index % valuesPerVertex;
        if constexpr (store == Store::vFromBottom) {
            if (field == 4) value = 1.0f - value;
        }
        vertices[index / valuesPerVertex].*vertexFields[field] = value;
    }
}

// Calls work.template operator()<store>() for the destination's way of storing.
template <typename Work>
auto byStore(const Destination& destination, const Work& work) {
    switch (destination.store()) {
        case Store::checkOnly:
            return work.template operator()<Store::checkOnly>();
        case Store::vFromBottom:
            return work.template operator()<Store::vFromBottom>();
        case Store::asWritten:
            break;
    }
    return work.template operator()<Store::asWritten>();
}

// Every case of the language is decided here; a number is only taken once its characters
// and the one after them are in the window (or the text ends), so where the window ends
// never shows.
template <Store store>
std::size_t parseValuesAs(TextWindow& window, std::size_t offset, std::size_t wanted,
                          ModelVertex* vertices, Stop& stop, LoadFailure* failure) {
    std::size_t taken = 0;
    if (wanted > 0 &&
        (window.offsetOf(window.begin()) > offset || offset >= window.offsetOf(window.end()))) {
        if (!window.moveTo(offset, failure)) {
            stop = {StopKind::unread, offset};
            return taken;
        }
    }
    const char* p = window.begin() + (offset - window.offsetOf(window.begin()));
    while (taken < wanted) {
        const char* const end = window.end();
        const bool whole = window.reachesEnd();
        p = skipSpace(p, end);
        bool readOn = p == end && !whole;
        if (p < end && !whole) {
            const char* q = p;
            while (q < end && isNumberCharacter(*q)) ++q;
            readOn = q == end;
        }
        if (readOn) {
            if (!window.moveTo(window.offsetOf(p), failure)) {
                stop = {StopKind::unread, window.offsetOf(p)};
                return taken;
            }
            p = window.begin();
            continue;
        }
        if (p == end) {
            stop = {StopKind::end, window.offsetOf(p)};
            return taken;
        }
        float value = 0.0f;
        StopKind kind = StopKind::none;
        const char* const next = takeNumber(p, end, value, kind);
        if (next == nullptr) {
            stop = {kind, window.offsetOf(p)};
            return taken;
        }
        put<store>(vertices, taken, value);
        ++taken;
        p = next;
    }
    return taken;
}

template <Store store>
bool parseWordsAs(const char* p, const char* end, std::size_t wanted, ModelVertex* vertices,
                  std::size_t first) {
    for (std::size_t word = 0; word < wanted; ++word) {
        p = skipSpace(p, end);
        if (p == end) return false;
        float value = 0.0f;
        StopKind kind = StopKind::none;
        p = takeNumber(p, end, value, kind);
        if (p == nullptr || (p < end && !isSpace(*p))) return false;
        put<store>(vertices, first + word, value);
    }
    return true;
}

}  // namespace

std::size_t parseValues(TextWindow& window, std::size_t offset, std::size_t wanted,
                        const Destination& destination, Stop& stop, LoadFailure* failure) {
    return byStore(destination, [&]<Store store>() {
        return parseValuesAs<store>(window, offset, wanted, destination.vertices, stop, failure);
    });
}

bool parseWords(const char* p, const char* end, std::size_t wanted, const Destination& destination,
                std::size_t first) {
    return byStore(destination, [&]<Store store>() {
        return parseWordsAs<store>(p, end, wanted, destination.vertices, first);
    });
}

}  // namespace meshText
