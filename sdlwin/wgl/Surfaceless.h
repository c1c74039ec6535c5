// GL contexts without any display: EGL on Mesa's surfaceless platform, for a process that
// declared it shows no window.
#pragma once

#include "sdlwin/wgl/ContextRequest.h"

namespace sdlwin::surfaceless {

// Opens the platform's display on first use; false where EGL, the platform or its
// surfaceless contexts are not there, the reason kept for reportWhyNotOpen.
bool open();
// The reason open failed, on stderr once; nothing where it did not fail.
void reportWhyNotOpen();

// A context of the kind asked for, not made current; null on failure.
void* createContext(const ContextRequest& request);
// Current with no surface at all (null lets go); false where EGL refuses.
bool makeCurrent(void* context);
void deleteContext(void* context);
// The driver's function of that name.
void* procAddress(const char* name);

}  // namespace sdlwin::surfaceless
