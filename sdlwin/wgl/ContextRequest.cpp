// Parsing WGL_ARB_create_context attribute lists.
#include "sdlwin/wgl/ContextRequest.h"

#include "platform/wgl.h"

namespace sdlwin {

namespace {

// An attribute list is read pair by pair into a request that starts as a legacy 1.0 context. The
// profile is settled only after the loop, because it depends on the final version and the pairs
// may come in any order. If an attribute is repeated, its last value wins.
bool hasProfiles(int major, int minor) {
    return major > 3 || (major == 3 && minor >= 2);
}

}  // namespace

std::optional<ContextRequest> parseContextAttributes(const int* attributes) {
    using namespace wgl;
    ContextRequest request;
    int profileMask = WGL_CONTEXT_CORE_PROFILE_BIT_ARB;  // WGL's default
    for (const int* pair = attributes; pair != nullptr && pair[0] != 0; pair += 2) {
        switch (pair[0]) {
            case WGL_CONTEXT_MAJOR_VERSION_ARB:
                request.major = pair[1];
                break;
            case WGL_CONTEXT_MINOR_VERSION_ARB:
                request.minor = pair[1];
                break;
            case WGL_CONTEXT_PROFILE_MASK_ARB:
                profileMask = pair[1];
                break;
            default:
                return std::nullopt;
        }
    }
    // Below 3.2 WGL ignores the profile: the version alone says what the context is.
    if (!hasProfiles(request.major, request.minor)) {
        // Version 3.1 with the core bit leaves here with Profile::none, and even an unknown mask
        // is accepted.
        return request;
    }
    // The whole mask is compared, so core and compatibility bits set together match neither and
    // are refused.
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
