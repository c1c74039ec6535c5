// The reason lines and boxes of the scene's failures.
#include "app/SceneReport.h"

#include <cstddef>
#include <cwchar>
#include <iterator>
#include <string>

#include "app/AppTexts.h"
#include "import/ImportWarnings.h"
#include "platform/EndRequest.h"
#include "platform/PathCapacity.h"
#include "platform/Utf8Path.h"
#include "platform/crt.h"
#include "scene/SceneFailure.h"

namespace {

// The window-system text for a file name: at most 127 characters fit.
constexpr std::size_t captionLength = 128;

void showShaderBox(HWND window, const SceneFailure& failure) {
    switch (failure.shaderBox) {
        case SceneFailure::ShaderBox::none:
            return;
        case SceneFailure::ShaderBox::compile: {
            WCHAR caption[captionLength];
            std::size_t converted = 0;
            // A name too long to convert leaves the box out, the line still says it all.
            if (mbstowcs_s(&converted, caption, captionLength, failure.file, captionLength) != 0)
                return;
            MessageBoxW(window, appText::compileFailed, caption, MB_OK);
            return;
        }
        case SceneFailure::ShaderBox::link:
            MessageBoxW(window, appText::linkFailed, appText::linkerCaption, MB_OK);
            return;
    }
}

// The written box; where the user named the file that failed, one more line says why, as
// the line on stderr did.
void showModelBox(HWND window, const SceneFailure& failure) {
    if (!failure.fileNamed || failure.reason.empty()) {
        MessageBoxW(window, appText::modelFailed, appText::errorCaption, MB_OK);
        return;
    }
    char line[loadFailureLineCapacity];
    formatLoadFailure(failure.file, failure.reason, line);
    wchar_t text[loadFailureLineCapacity + 64];
    const int length = std::swprintf(text, std::size(text), L"%ls\n", appText::modelFailed);
    if (length < 0 || !utf8ToWindowText(line, text + length, std::size(text) - length)) {
        std::swprintf(text, std::size(text), L"%ls", appText::modelFailed);
    }
    MessageBoxW(window, text, appText::errorCaption, MB_OK);
}

}  // namespace

void showStartFailure(HWND window, const SceneFailure& failure) {
    reportLoadFailure(failure.file, failure.reason);
    if (!failure.detail.empty()) reportLoadDetail(failure.detail.c_str());
    // The user asked the run to end, and it does: no box holds it up.
    if (endRequest::wasAsked()) return;
    switch (failure.object) {
        case SceneFailure::Object::none:
            return;
        case SceneFailure::Object::model:
            showModelBox(window, failure);
            return;
        case SceneFailure::Object::shader:
            showShaderBox(window, failure);
            MessageBoxW(window, appText::shaderFailed, appText::errorCaption, MB_OK);
            return;
    }
}

void reportLoadWarnings(const char* path, const ImportWarnings& warnings) {
    LoadFailure line;
    for (const std::string& warning : warnings.lines()) {
        line.set("%s", warning.c_str());
        reportLoadFailure(path, line);
    }
    if (warnings.moreLine(line)) reportLoadFailure(path, line);
}

void reportOpenFailure(const char* path, const SceneFailure& failure, LoadFailure& why) {
    why = failure.reasonFor(path);
    // The line names the file that failed; without a reason, the file opened.
    if (failure.reason.empty()) {
        reportLoadFailure(path, why);
    } else {
        reportLoadFailure(failure.file, failure.reason);
    }
}
