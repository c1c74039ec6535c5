// wglChoosePixelFormatARB over the offered formats, matched as WGL_ARB_pixel_format says.
#include <gtest/gtest.h>

#include <vector>

#include "gl/GlEntryPoints.h"
#include "platform/wgl.h"
#include "tests/platform/LayerSession.h"

namespace {

using namespace layer_test;
using namespace wgl;
using ChoosePixelFormat = LayerSession;

// What the program asks for, pairs then 0.
const std::vector<int> exactList = {WGL_SUPPORT_OPENGL_ARB,
                                    1,
                                    WGL_DRAW_TO_WINDOW_ARB,
                                    1,
                                    WGL_ACCELERATION_ARB,
                                    WGL_FULL_ACCELERATION_ARB,
                                    WGL_COLOR_BITS_ARB,
                                    24,
                                    WGL_DEPTH_BITS_ARB,
                                    24,
                                    WGL_DOUBLE_BUFFER_ARB,
                                    1,
                                    WGL_SWAP_METHOD_ARB,
                                    WGL_SWAP_EXCHANGE_ARB,
                                    WGL_PIXEL_TYPE_ARB,
                                    WGL_TYPE_RGBA_ARB,
                                    WGL_STENCIL_BITS_ARB,
                                    8,
                                    0};

// Copies exactList without its swap method pair, 19 numbers down to 17, so that the swap method is
// left open.
std::vector<int> withoutSwapMethod() {
    std::vector<int> list;
    // Steps by pairs, so the 0 that ends the loop is looked for among the names; a value of 0
    // would not stop it.
    for (std::size_t i = 0; exactList[i] != 0; i += 2) {
        if (exactList[i] != WGL_SWAP_METHOD_ARB) {
            list.insert(list.end(), {exactList[i], exactList[i + 1]});
        }
    }
    // The loop stops before the final 0, so it is put back; choose finds the end of the list by
    // it.
    list.push_back(0);
    return list;
}

// The defaults minus every exchange format, as a driver without them lists.
std::vector<probe::PixelFormatRecord> noExchangeFormats() {
    // Formats are numbered from 1 by place in the list, so taking some out moves the rest down:
    // the defaults' 2 and 3 become the 1 and 2 expected without a swap method.
    std::vector<probe::PixelFormatRecord> formats;
    for (const probe::PixelFormatRecord& format : probe::offeredPixelFormats()) {
        if (format.swapMethod != WGL_SWAP_EXCHANGE_ARB) {
            formats.push_back(format);
        }
    }
    return formats;
}

TEST_F(ChoosePixelFormat, MatchesInListOrderWithExactAndMinimumRules) {
    // The entry point is fetched with a context current, since none is handed out before.
    ASSERT_NE(createCurrentGlWindow(), nullptr);
    const auto choose = fetch<PFN_wglChoosePixelFormatARB>("wglChoosePixelFormatARB");
    ASSERT_NE(choose, nullptr);
    HDC dc = GetDC(probe::windows()[0].handle);

    const std::vector<probe::PixelFormatRecord> defaults = probe::offeredPixelFormats();
    struct Case {
        const char* name;
        std::vector<probe::PixelFormatRecord> offered;
        std::vector<int> attributes;
        UINT maxFormats;
        BOOL result;
        std::vector<int> chosen;
    };
    // The table is built before the loop offers any list, so noExchangeFormats filters the formats
    // as they stood at the start. One unknown attribute fails the whole call, though the pair
    // before it is known, while finding no format is still a success, with a count of 0.
    const Case cases[] = {
        {"exact list finds the exchange format", defaults, exactList, 8, TRUE, {1}},
        {"without a swap method, every swap", defaults, withoutSwapMethod(), 8, TRUE, {1, 2, 3}},
        {"at most the formats asked for", defaults, withoutSwapMethod(), 1, TRUE, {1}},
        {"bit counts are minimums",
         defaults,
         {WGL_DEPTH_BITS_ARB, 17, 0},
         8,
         TRUE,
         {1, 2, 3, 4, 6}},
        {"booleans match false too", defaults, {WGL_DOUBLE_BUFFER_ARB, 0, 0}, 8, TRUE, {6}},
        {"no exchange formats: success, none", noExchangeFormats(), exactList, 8, TRUE, {}},
        {"no exchange formats, without swap",
         noExchangeFormats(),
         withoutSwapMethod(),
         8,
         TRUE,
         {1, 2}},
        {"unknown attribute", defaults, {WGL_COLOR_BITS_ARB, 24, 0x2042, 4, 0}, 8, FALSE, {}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        probe::offerPixelFormats(tc.offered);
        std::vector<int> formats(8, 0);
        UINT count = 99;
        EXPECT_EQ(choose(dc, tc.attributes.data(), nullptr, tc.maxFormats, formats.data(), &count),
                  tc.result);
        // After a failure count and formats are not looked at.
        if (tc.result) {
            EXPECT_EQ(std::vector<int>(formats.begin(), formats.begin() + count), tc.chosen);
        }
        // The request just made is the last one recorded, also when it failed. It is kept without
        // the closing 0, hence end() - 1 below.
        const std::vector<int> recorded = probe::choosePixelFormatRequests().back();
        EXPECT_EQ(recorded, std::vector<int>(tc.attributes.begin(), tc.attributes.end() - 1));
    }
}

}  // namespace
