// A model file's import on a thread of its own from the start of a run, so that it is read
// while the window and its context are made; the scene takes it where it would read it.
#pragma once

#include <exception>
#include <string>
#include <thread>

#include "import/ImportedModel.h"
#include "import/ModelImport.h"
#include "platform/EndRequest.h"
#include "platform/LoadFailure.h"
#include "scene/ModelLoad.h"

struct SceneFiles;

class EarlyImport final : public ImportInAdvance {
public:
    EarlyImport() = default;
    EarlyImport(const EarlyImport&) = delete;
    EarlyImport& operator=(const EarlyImport&) = delete;
    ~EarlyImport() { finish(); }

    // Begins reading files.model on a thread of its own, unless it is the mesh text, whose
    // reading stays where it always was: false for that, and the scene reads it itself.
    bool start(const SceneFiles& files);
    // The model as read, waiting for the thread; read here where no thread could be made.
    bool take(ImportedModel& model, LoadFailure& failure) override;
    // The thread ended, whether or not its model was taken: a run never ends before it.
    void finish();

private:
    void read();
    void uncount();

    std::string path;
    ImportOptions options;
    std::thread reader;
    // Counted as a load under way from the start until the file is read, which the end of
    // the session stops rather than waits for.
    bool counted = false;
    bool threaded = false;
    bool imported = false;
    ImportedModel model;
    LoadFailure why;
    // What the import threw, thrown again on the thread that takes it, as it would have
    // been where the file was read there.
    std::exception_ptr thrown;
};
