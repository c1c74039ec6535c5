// The offered pixel formats and the attribute rules that choose among them.
#include "sdlwin/wgl/PixelFormats.h"

#include <algorithm>
#include <iterator>

#include "platform/wgl.h"

namespace sdlwin {

namespace {

using namespace wgl;

// Formats are chosen by a table that pairs each known attribute with a comparison rule and a
// function that reads its value from a format. The attribute list is first turned into
// requirements through that table, and then each format is tested against all of them. Results are
// list positions plus one, so reordering the offered formats changes the number each is known by.
// Nothing here keeps state between calls.
enum class Rule { equalBoolean, equal, atLeast };

using Format = const PixelFormat&;

struct AttributeRule {
    int attribute;
    Rule rule;
    // The lambdas in the table capture nothing, so they convert to plain function pointers.
    int (*valueOf)(Format);
};

// The attributes the program asks for, each with the rule WGL matches it by.
constexpr AttributeRule attributeRules[] = {
    {WGL_DRAW_TO_WINDOW_ARB, Rule::equalBoolean, [](Format f) { return int(f.drawToWindow); }},
    {WGL_SUPPORT_OPENGL_ARB, Rule::equalBoolean, [](Format f) { return int(f.supportOpenGL); }},
    {WGL_DOUBLE_BUFFER_ARB, Rule::equalBoolean, [](Format f) { return int(f.doubleBuffer); }},
    {WGL_ACCELERATION_ARB, Rule::equal, [](Format f) { return f.acceleration; }},
    {WGL_PIXEL_TYPE_ARB, Rule::equal, [](Format f) { return f.pixelType; }},
    {WGL_SWAP_METHOD_ARB, Rule::equal, [](Format f) { return f.swapMethod; }},
    {WGL_COLOR_BITS_ARB, Rule::atLeast, [](Format f) { return f.colorBits; }},
    {WGL_DEPTH_BITS_ARB, Rule::atLeast, [](Format f) { return f.depthBits; }},
    {WGL_STENCIL_BITS_ARB, Rule::atLeast, [](Format f) { return f.stencilBits; }},
};

struct Requirement {
    // Points into the constant table, which outlives any requirement.
    const AttributeRule* rule;
    int value;
};

const AttributeRule* ruleFor(int attribute) {
    const auto found =
        std::find_if(std::begin(attributeRules), std::end(attributeRules),
                     [attribute](const AttributeRule& r) { return r.attribute == attribute; });
    return found == std::end(attributeRules) ? nullptr : found;
}

bool satisfies(const PixelFormat& format, const Requirement& requirement) {
    const int have = requirement.rule->valueOf(format);
    switch (requirement.rule->rule) {
        case Rule::equalBoolean:
            // Truth is compared, not the number: a request of 5 matches a true field, which reads
            // as 1.
            return (have != 0) == (requirement.value != 0);
        case Rule::equal:
            return have == requirement.value;
        case Rule::atLeast:
            // Asking for 16 depth bits accepts a 24-bit format, but asking for 24 refuses a 16-bit
            // one.
            return have >= requirement.value;
    }
    return false;
}

PixelFormat doubleBuffered(int depthBits, int stencilBits, int swapMethod) {
    return {.drawToWindow = true,
            .supportOpenGL = true,
            .doubleBuffer = true,
            .acceleration = WGL_FULL_ACCELERATION_ARB,
            .pixelType = WGL_TYPE_RGBA_ARB,
            .colorBits = 24,
            .alphaBits = 8,
            .depthBits = depthBits,
            .stencilBits = stencilBits,
            .swapMethod = swapMethod};
}

}  // namespace

std::vector<PixelFormat> defaultPixelFormats() {
    // Copied from the double-buffered description and changed in one field, so the two agree in
    // everything else.
    PixelFormat singleBuffered = doubleBuffered(24, 8, WGL_SWAP_UNDEFINED_ARB);
    singleBuffered.doubleBuffer = false;
    return {
        doubleBuffered(24, 8, WGL_SWAP_EXCHANGE_ARB),  doubleBuffered(24, 8, WGL_SWAP_COPY_ARB),
        doubleBuffered(24, 8, WGL_SWAP_UNDEFINED_ARB), doubleBuffered(24, 0, WGL_SWAP_EXCHANGE_ARB),
        doubleBuffered(16, 0, WGL_SWAP_UNDEFINED_ARB), singleBuffered,
    };
}

std::optional<std::vector<int>> matchingFormats(const std::vector<PixelFormat>& formats,
                                                const int* attributes) {
    std::vector<Requirement> requirements;
    for (const int* pair = attributes; pair != nullptr && pair[0] != 0; pair += 2) {
        const AttributeRule* rule = ruleFor(pair[0]);
        if (rule == nullptr) {
            // One unknown attribute refuses the whole list. That differs from an empty result,
            // which means the list was understood but no format fits.
            return std::nullopt;
        }
        // A repeated attribute adds a second requirement, and both must hold.
        requirements.push_back({rule, pair[1]});
    }
    std::vector<int> numbers;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        // With no requirements this is true for every format. Against the default list, at least
        // 24 depth bits and 8 stencil bits give 1, 2, 3 and 6; asking for double buffering as well
        // drops 6.
        if (std::all_of(requirements.begin(), requirements.end(),
                        [&](const Requirement& r) { return satisfies(formats[i], r); })) {
            numbers.push_back(static_cast<int>(i) + 1);
        }
    }
    return numbers;
}

}  // namespace sdlwin
