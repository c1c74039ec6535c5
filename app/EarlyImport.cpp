// The model's import run ahead on a thread of its own, and its result handed over.
#include "app/EarlyImport.h"

#include <system_error>
#include <utility>

#include "import/ModelFormats.h"
#include "scene/SceneFiles.h"

bool EarlyImport::start(const SceneFiles& files) {
    if (threaded || modelFormatOf(files.model) == ModelFormat::meshText) return false;
    path = files.model;
    options = files.importOptions;
    endRequest::loadsUnderWay.fetch_add(1);
    counted = true;
    try {
        reader = std::thread([this] { read(); });
    } catch (const std::system_error&) {
        // No thread: the file is read when the scene takes it, as it was before.
        uncount();
        return true;
    }
    threaded = true;
    return true;
}

void EarlyImport::read() {
    try {
        imported = importModel(path.c_str(), options, model, why);
    } catch (...) {
        thrown = std::current_exception();
    }
    uncount();
}

void EarlyImport::uncount() {
    if (counted) endRequest::loadsUnderWay.fetch_sub(1);
    counted = false;
}

bool EarlyImport::take(ImportedModel& taken, LoadFailure& failure) {
    if (threaded) {
        finish();
    } else {
        read();
    }
    if (thrown) std::rethrow_exception(std::exchange(thrown, nullptr));
    taken = std::move(model);
    model = ImportedModel{};
    failure = why;
    return imported;
}

void EarlyImport::finish() {
    if (reader.joinable()) reader.join();
}
