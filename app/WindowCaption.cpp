// Caption texts.
#include "app/WindowCaption.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/AppTexts.h"
#include "platform/Utf8Path.h"

namespace {

// The last part of a path: the file's own name.
const char* fileNameOf(const char* path) {
    const char* name = path;
    for (const char* c = path; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\') name = c + 1;
    }
    return name;
}

}  // namespace

void composeCaption(const char* modelPath, const char* note, wchar_t* caption,
                    std::size_t capacity) {
    if (capacity == 0) return;
    std::string text;
    if (modelPath[0] != '\0') {
        text += " - ";
        text += fileNameOf(modelPath);
    }
    if (note[0] != '\0') {
        text += " - ";
        text += note;
    }
    const int length = std::swprintf(caption, capacity, L"%ls", appText::applicationName);
    if (length < 0) {
        caption[0] = L'\0';
        return;
    }
    // A name that cannot be shown leaves the application's name alone.
    if (!utf8ToWindowText(text.c_str(), caption + length,
                          capacity - static_cast<std::size_t>(length))) {
        caption[length] = L'\0';
    }
}
