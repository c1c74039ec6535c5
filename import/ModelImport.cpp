// A model file through its format's reader (import/ModelFormats), then the steps every
// imported model goes through after it.
#include "import/ModelImport.h"

#include <cstring>

#include "import/FormatReaders.h"
#include "import/ImportLimits.h"
#include "import/ModelFinish.h"
#include "import/ModelFolder.h"
#include "platform/EndRequest.h"
#include "platform/LoadFailure.h"

bool readWholeThenParse(BytesParser parse, const char* path, ReadModel& read,
                        LoadFailure& failure) {
    ModelFolder folder;
    // Read into storage that is not zero-filled first: the file fills all of it.
    FileBytes bytes;
    if (!folder.openFor(path, failure) ||
        !readWholeFile(path, importLimits::fileBytes, bytes, failure) ||
        !folder.take(bytes.size(), "the file", failure))
        return false;
    if (!parse(bytes.data(), bytes.size(), folder, read, failure)) return false;
    read.model.namedFiles = folder.namedFiles();
    return true;
}

// The text must match exactly, sign included and in lower case: "z" and "+Z" are refused, and axis
// is then left as it was.
bool parseUpAxis(const char* text, UpAxis& axis) {
    constexpr struct {
        const char* name;
        UpAxis axis;
    } names[] = {
        {"+x", UpAxis::plusX},  {"-x", UpAxis::minusX}, {"+y", UpAxis::plusY},
        {"-y", UpAxis::minusY}, {"+z", UpAxis::plusZ},  {"-z", UpAxis::minusZ},
    };
    for (const auto& name : names) {
        if (std::strcmp(text, name.name) == 0) {
            axis = name.axis;
            return true;
        }
    }
    return false;
}

bool importModel(const char* path, const ImportOptions& options, ImportedModel& model,
                 LoadFailure& failure) {
    model = ImportedModel{};
    // No reader here for the mesh text, which the program reads with its own, nor for a
    // format this build leaves out.
    const ModelFormatRow& row = modelFormatRow(modelFormatOf(path));
    if (row.read == nullptr) {
        failure.set("%s", formatsThisBuildOpens());
        return false;
    }
    ReadModel read;
    if (!row.read(path, read, failure)) {
        // A reader cut short by the end of the run fails for what it did not get to read.
        if (endRequest::wasAsked()) failure.set("%s", endRequest::reason);
        return false;
    }
    return finishModel(read, options, model, failure);
}
