// The offered pixel formats and the attribute rules that choose among them.
#include "platform/sdl/PixelFormats.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "platform/sdl/WglConstants.h"

namespace sdlwin::formats {

namespace {

using probe::PixelFormatRecord;
using namespace wgl;

// Holds the list of offered pixel formats and picks from a list those that meet a caller's
// attributes. A table ties each known attribute to a comparison rule and to a function that reads
// the value from a format record. Matching turns both attribute lists into requirements through
// that table, then keeps the formats that meet them all. List order matters, because a format's
// number is its position plus one.
enum class Rule { equalBoolean, equal, atLeast };

using Format = const PixelFormatRecord&;

// valueOf is a plain function pointer, so the table's lambdas must not capture anything.
struct AttributeRule {
    int attribute;
    Rule rule;
    int (*valueOf)(Format);
};

// An attribute without a row here makes the whole request fail. Red, green and blue each count as
// a third of the colour bits: with 24, a request for 8 red bits passes and one for 9 fails.
constexpr AttributeRule attributeRules[] = {
    {WGL_DRAW_TO_WINDOW_ARB, Rule::equalBoolean, [](Format f) { return int(f.drawToWindow); }},
    {WGL_SUPPORT_OPENGL_ARB, Rule::equalBoolean, [](Format f) { return int(f.supportOpenGL); }},
    {WGL_DOUBLE_BUFFER_ARB, Rule::equalBoolean, [](Format f) { return int(f.doubleBuffer); }},
    {WGL_ACCELERATION_ARB, Rule::equal, [](Format f) { return f.acceleration; }},
    {WGL_PIXEL_TYPE_ARB, Rule::equal, [](Format f) { return f.pixelType; }},
    {WGL_SWAP_METHOD_ARB, Rule::equal, [](Format f) { return f.swapMethod; }},
    {WGL_COLOR_BITS_ARB, Rule::atLeast, [](Format f) { return f.colorBits; }},
    {WGL_RED_BITS_ARB, Rule::atLeast, [](Format f) { return f.colorBits / 3; }},
    {WGL_GREEN_BITS_ARB, Rule::atLeast, [](Format f) { return f.colorBits / 3; }},
    {WGL_BLUE_BITS_ARB, Rule::atLeast, [](Format f) { return f.colorBits / 3; }},
    {WGL_ALPHA_BITS_ARB, Rule::atLeast, [](Format f) { return f.alphaBits; }},
    {WGL_DEPTH_BITS_ARB, Rule::atLeast, [](Format f) { return f.depthBits; }},
    {WGL_STENCIL_BITS_ARB, Rule::atLeast, [](Format f) { return f.stencilBits; }},
};

// The rule points into the static table, so it stays valid however long the requirement is kept.
struct Requirement {
    const AttributeRule* rule;
    int value;
};

const AttributeRule* ruleFor(int attribute) {
    const auto found =
        std::find_if(std::begin(attributeRules), std::end(attributeRules),
                     [attribute](const AttributeRule& r) { return r.attribute == attribute; });
    return found == std::end(attributeRules) ? nullptr : found;
}

// Appends a list's requirements; false on an attribute without a rule.
template <typename Value>
bool readRequirements(const Value* pairs, std::vector<Requirement>& requirements) {
    // A null list reads as an empty one.
    for (const Value* pair = pairs; pair != nullptr && pair[0] != 0; pair += 2) {
        const AttributeRule* rule = ruleFor(static_cast<int>(pair[0]));
        if (rule == nullptr) {
            return false;
        }
        // Float values are rounded to the nearest integer, so 23.6 asks for 24; integers come
        // through unchanged.
        requirements.push_back({rule, static_cast<int>(std::lround(pair[1]))});
    }
    return true;
}

bool satisfies(const PixelFormatRecord& format, const Requirement& requirement) {
    const int have = requirement.rule->valueOf(format);
    switch (requirement.rule->rule) {
        case Rule::equalBoolean:
            // Compares truth, not numbers: a request of 2 matches a true field just as 1 does.
            return (have != 0) == (requirement.value != 0);
        case Rule::equal:
            return have == requirement.value;
        case Rule::atLeast:
            return have >= requirement.value;
    }
    return false;
}

// The values are positional and must follow the field order of PixelFormatRecord.
PixelFormatRecord doubleBuffered(int depthBits, int stencilBits, int swapMethod) {
    return {true,      true,        true,      WGL_FULL_ACCELERATION_ARB, WGL_TYPE_RGBA_ARB, 24, 8,
            depthBits, stencilBits, swapMethod};
}

}  // namespace

// Reordering this list renumbers the formats; the single-buffered one is number 6.
std::vector<PixelFormatRecord> defaults() {
    PixelFormatRecord singleBuffered = doubleBuffered(24, 8, WGL_SWAP_UNDEFINED_ARB);
    singleBuffered.doubleBuffer = false;
    return {
        doubleBuffered(24, 8, WGL_SWAP_EXCHANGE_ARB),  doubleBuffered(24, 8, WGL_SWAP_COPY_ARB),
        doubleBuffered(24, 8, WGL_SWAP_UNDEFINED_ARB), doubleBuffered(24, 0, WGL_SWAP_EXCHANGE_ARB),
        doubleBuffered(16, 0, WGL_SWAP_UNDEFINED_ARB), singleBuffered,
    };
}

// Filled from defaults() on first use. The reference lets a caller replace the list by assignment.
std::vector<PixelFormatRecord>& offered() {
    static std::vector<PixelFormatRecord> list = defaults();
    return list;
}

std::optional<std::vector<int>> matching(const std::vector<PixelFormatRecord>& formats,
                                         const int* intAttributes, const float* floatAttributes) {
    std::vector<Requirement> requirements;
    if (!readRequirements(intAttributes, requirements) ||
        !readRequirements(floatAttributes, requirements)) {
        return std::nullopt;
    }
    std::vector<int> numbers;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        // Among the defaults, exchange swaps with at least 24 depth bits give 1 and 4; asking for
        // 8 stencil bits as well leaves only 1. Without requirements every format passes.
        if (std::all_of(requirements.begin(), requirements.end(),
                        [&](const Requirement& r) { return satisfies(formats[i], r); })) {
            numbers.push_back(static_cast<int>(i) + 1);
        }
    }
    // An empty result means that nothing matched, unlike nullopt, which means an unknown
    // attribute.
    return numbers;
}

}  // namespace sdlwin::formats
