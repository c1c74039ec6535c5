// The standard streams: which the program was started without, and their handles.
#include "sdlwin/win32/StandardStreams.h"

#include <fcntl.h>

#include <cstdint>

#include "platform/win32.h"
#include "sdlwin/layer/LayerState.h"

namespace sdlwin::process {

void holdMissingStreams() {
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1) continue;
        layer().process.streamMissing[descriptor] = true;
        // open() takes the lowest free number: this very one.
        open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    }
}

}  // namespace sdlwin::process

using namespace sdlwin;

HANDLE GetStdHandle(DWORD which) {
    const int descriptor = which == STD_OUTPUT_HANDLE ? 1 : which == STD_ERROR_HANDLE ? 2 : -1;
    if (descriptor < 0) return INVALID_HANDLE_VALUE;
    // A stream the process was started without (closed by its parent) has no handle.
    if (layer().process.streamMissing[descriptor] || fcntl(descriptor, F_GETFD) == -1) {
        return nullptr;
    }
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x100 + descriptor));
}
