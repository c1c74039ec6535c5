// Parsing and checking WGL_ARB_create_context attribute lists.
#include "platform/sdl/ContextRequest.h"

#include <algorithm>
#include <iterator>

#include "platform/sdl/WglConstants.h"

namespace sdlwin {

namespace {

using namespace wgl;

// Turns a zero-terminated list of attribute and value pairs into a ContextRequest, or into nullopt
// when the list is refused. The parser reads the whole list first and lets a later pair override
// an earlier one. Only then does it check version, flags and profile, because the pairs may come
// in any order and the version decides whether the profile counts.
struct GlVersion {
    int major;
    int minor;
};

// The last minor version of each major one.
constexpr GlVersion lastMinorVersions[] = {{1, 5}, {2, 1}, {3, 3}, {4, 6}};

constexpr int knownFlags = WGL_CONTEXT_DEBUG_BIT_ARB | WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB |
                           WGL_CONTEXT_ROBUST_ACCESS_BIT_ARB;

// 3.3 passes and 2.2 fails, as major 2 ends at minor 1; 5.0 matches no row. The test for minor >=
// 0 is needed because a negative minor would pass the upper bound.
bool isGlVersion(int major, int minor) {
    return minor >= 0 &&
           std::any_of(std::begin(lastMinorVersions), std::end(lastMinorVersions),
                       [&](GlVersion v) { return v.major == major && minor <= v.minor; });
}

bool hasProfiles(int major, int minor) {
    return major > 3 || (major == 3 && minor >= 2);
}

}  // namespace

std::optional<ContextRequest> parseContextAttributes(const int* attributes) {
    ContextRequest request;
    int profileMask = WGL_CONTEXT_CORE_PROFILE_BIT_ARB;  // WGL's default
    for (const int* pair = attributes; pair != nullptr && pair[0] != 0; pair += 2) {
        const int value = pair[1];
        switch (pair[0]) {
            case WGL_CONTEXT_MAJOR_VERSION_ARB:
                request.major = value;
                break;
            case WGL_CONTEXT_MINOR_VERSION_ARB:
                request.minor = value;
                break;
            case WGL_CONTEXT_LAYER_PLANE_ARB:
                if (value != 0) {
                    return std::nullopt;
                }
                break;
            case WGL_CONTEXT_FLAGS_ARB:
                request.flags = value;
                break;
            case WGL_CONTEXT_PROFILE_MASK_ARB:
                profileMask = value;
                break;
            default:
                return std::nullopt;
        }
    }
    // A list that names only major 3 is checked as 3.0, since minor keeps its default.
    if (!isGlVersion(request.major, request.minor) || (request.flags & ~knownFlags) != 0) {
        return std::nullopt;
    }
    // Below 3.2 WGL ignores the profile: the version alone says what the context is.
    if (!hasProfiles(request.major, request.minor)) {
        return request;
    }
    // Compared whole, not bit by bit, so a mask of 0 or one with both profile bits is refused.
    if (profileMask == WGL_CONTEXT_CORE_PROFILE_BIT_ARB) {
        request.profile = Profile::core;
    } else if (profileMask == WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB) {
        request.profile = Profile::compatibility;
    } else {
        return std::nullopt;
    }
    return request;
}

}  // namespace sdlwin
