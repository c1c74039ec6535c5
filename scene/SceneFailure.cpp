// Recording the file that failed.
#include "scene/SceneFailure.h"

#include <cstdio>

void SceneFailure::set(const char* path, const LoadFailure& why) {
    std::snprintf(file, sizeof file, "%s", path);
    reason = why;
}
