// Files dropped on a window as one WM_DROPFILES, read back with DragQueryFileW.
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/LayerSession.h"

namespace {

using namespace layer_test;
using DropFiles = LayerSession;

// Drives drops through probe::dropFiles onto a window that has called DragAcceptFiles, then reads
// them back through the HDROP carried in the wParam of WM_DROPFILES. takeDrop pumps the queue and
// hands that handle to the test, which asks DragQueryFileW for the count, the lengths and the
// names and ends with DragFinish. The tests follow names to wide characters and back, buffers too
// short for a name, and acceptance as it is switched on, off and lost with its window. This index
// asks for the number of files instead of a name.
constexpr UINT countQuery = 0xFFFFFFFFu;

// The drop of the next WM_DROPFILES waiting for `window`; null when none is.
HDROP takeDrop(HWND window) {
    // takeMessages empties the whole queue before the search starts, so any other message, a
    // second drop included, is gone when this returns.
    for (const MSG& msg : takeMessages()) {
        if (msg.message == WM_DROPFILES) {
            EXPECT_EQ(msg.hwnd, window);
            EXPECT_EQ(msg.lParam, 0);
            return reinterpret_cast<HDROP>(msg.wParam);
        }
    }
    return nullptr;
}

// The name as the program narrows it to open the file.
std::string narrowed(const std::wstring& name) {
    // Length -1 makes the conversion run through the null, and the size returned counts that null.
    // This call measures, the one below fills.
    const int size = WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    bytes.pop_back();  // the terminator
    return bytes;
}

TEST_F(DropFiles, EveryPathComesWholeAndNarrowsBackToItsBytes) {
    HWND window = createTestWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    DragAcceptFiles(window, TRUE);
    struct Dropped {
        std::string utf8;
        std::wstring wide;
    };
    // In the last row the bytes 0xFF and 0xFE are expected as 0xDCFF and 0xDCFE, that is 0xDC00
    // plus the byte, which lets the narrowing give back exactly the same bytes.
    const Dropped files[] = {
        {"/tmp/cube.glb", L"/tmp/cube.glb"},
        {"/home/zo\xc3\xab/\xe6\xa8\xa1\xe5\x9e\x8b/\xd0\xba\xd1\x83\xd0\xb1.obj",
         L"/home/zo\u00eb/\u6a21\u578b/\u043a\u0443\u0431.obj"},
        {"/data/\xf0\x9f\xa7\x8a ice.gltf", L"/data/\U0001F9CA ice.gltf"},
        // Not UTF-8: the name still opens the same file.
        {"/raw/\xff\xfe.stl", L"/raw/\xdcff\xdcfe.stl"},
    };
    std::vector<std::string> paths;
    for (const Dropped& file : files) paths.push_back(file.utf8);
    probe::dropFiles(paths);

    HDROP drop = takeDrop(window);
    ASSERT_NE(drop, nullptr);
    ASSERT_EQ(DragQueryFileW(drop, countQuery, nullptr, 0), std::size(files));
    for (UINT i = 0; i < std::size(files); ++i) {
        SCOPED_TRACE(files[i].utf8);
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        EXPECT_EQ(length, files[i].wide.size());
        // One character more than the length, filled with '#', so a null found at name[length]
        // must have been written by the call. "/tmp/cube.glb" has length 13 and gets a buffer of
        // 14.
        std::wstring name(length + 1, L'#');
        EXPECT_EQ(DragQueryFileW(drop, i, name.data(), length + 1), length);
        EXPECT_EQ(name[length], L'\0');
        name.resize(length);
        EXPECT_EQ(name, files[i].wide);
        EXPECT_EQ(narrowed(name), files[i].utf8);
    }
    EXPECT_EQ(DragQueryFileW(drop, std::size(files), nullptr, 0), 0u) << "past the last file";
    DragFinish(drop);
    EXPECT_EQ(DragQueryFileW(drop, countQuery, nullptr, 0), 0u) << "a finished drop is gone";
    // A window's handle is not a drop, and asking it for a count must give 0.
    EXPECT_EQ(DragQueryFileW(reinterpret_cast<HDROP>(window), countQuery, nullptr, 0), 0u);
}

TEST_F(DropFiles, ABufferTooSmallGetsTheStartOfTheNameTerminated) {
    HWND window = createTestWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    DragAcceptFiles(window, TRUE);
    probe::dropFiles({"/tmp/mod\xc3\xa8le.obj"});  // 15 characters
    HDROP drop = takeDrop(window);
    ASSERT_NE(drop, nullptr);
    struct Case {
        UINT size;
        UINT returned;
        std::wstring contents;  // what the buffer holds after, up to its end
    };
    // The size counts the null and the result does not: size 4 holds "/tm" and a null and returns
    // 3. Size 15 is one short of the full name, so the final "j" is lost.
    const Case cases[] = {
        {0, 0, L"########"},  // not written at all
        {1, 0, std::wstring(L"\0#######", 8)},
        {4, 3, std::wstring(L"/tm\0####", 8)},
        {15, 14, std::wstring(L"/tmp/mod\u00e8le.ob\0", 15)},
        {16, 15, std::wstring(L"/tmp/mod\u00e8le.obj\0", 16)},
        {40, 15, std::wstring(L"/tmp/mod\u00e8le.obj\0", 16)},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << "buffer of " << tc.size);
        // At least 8 characters even for sizes 0, 1 and 4, so that the '#' marks left behind show
        // the call wrote nothing past the size it was given.
        std::wstring buffer(std::max<std::size_t>(tc.size, 8), L'#');
        EXPECT_EQ(DragQueryFileW(drop, 0, buffer.data(), tc.size), tc.returned);
        EXPECT_EQ(buffer.substr(0, tc.contents.size()), tc.contents);
    }
    DragFinish(drop);
}

TEST_F(DropFiles, OnlyAWindowThatAcceptsFilesTakesThem) {
    HWND window = createTestWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    EXPECT_EQ(SDL_GetEventState(SDL_DROPFILE), SDL_DISABLE) << "SDL takes no drops yet";
    probe::dropFiles({"/tmp/refused.obj"});
    EXPECT_EQ(takeDrop(window), nullptr);

    DragAcceptFiles(window, TRUE);
    // Acceptance shows in SDL's event state for SDL_DROPFILE, which belongs to the whole process
    // and not to one window.
    EXPECT_EQ(SDL_GetEventState(SDL_DROPFILE), SDL_ENABLE);
    probe::dropFiles({"/tmp/taken.obj"});
    HDROP drop = takeDrop(window);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(DragQueryFileW(drop, countQuery, nullptr, 0), 1u);
    DragFinish(drop);

    DragAcceptFiles(window, FALSE);
    EXPECT_EQ(SDL_GetEventState(SDL_DROPFILE), SDL_DISABLE);
    probe::dropFiles({"/tmp/refused.obj"});
    EXPECT_EQ(takeDrop(window), nullptr);

    // Accepting again gives DestroyWindow something to withdraw; after the FALSE above, the check
    // below would hold anyway.
    DragAcceptFiles(window, TRUE);
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_EQ(SDL_GetEventState(SDL_DROPFILE), SDL_DISABLE) << "its acceptance went with it";
}

}  // namespace
