// Recording the file that failed.
#include "scene/SceneFailure.h"

#include <cstdio>
#include <cstring>

// Stores one failed file with its reason, then words that reason for whichever path is asked
// about, set before reasonFor.
void SceneFailure::set(const char* path, const LoadFailure& why) {
    std::snprintf(file, sizeof file, "%s", path);
    reason = why;
}

LoadFailure SceneFailure::reasonFor(const char* path) const {
    LoadFailure why;
    if (reason.empty()) {
        why.set("could not be read");
    } else if (std::strcmp(file, path) == 0) {
        why = reason;
    } else {
        char shown[4 * pathCapacity];
        escapeControls(file, shown, sizeof shown);
        // Asked about a.obj when b.png failed, this gives "b.png: " and the reason.
        why.set("%s: %s", shown, reason.text());
    }
    return why;
}
