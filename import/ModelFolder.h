// The folder a model file sits in, through which the model reads the files it names
// (materials, buffers, pictures): inside that folder only, regular files only, and no more
// bytes, all files together, than one model may hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import/ImportLimits.h"
#include "import/ImportedModel.h"

class LoadFailure;

class ModelFolder {
public:
    // The folder of the model file at modelPath.
    bool openFor(const char* modelPath, LoadFailure& failure);
    // A folder given directly (already resolved), for reading a model held in memory.
    void openAt(std::string resolvedFolder) { folder = std::move(resolvedFolder); }

    // Reads the file the model names (a relative path) whole into bytes. Fails, saying why
    // with the name, when it lies outside the folder, is not a regular file, or is larger
    // than what is left of the model's allowance; where given, tooLarge says it was the last.
    bool readNamed(const std::string& name, std::vector<unsigned char>& bytes, LoadFailure& failure,
                   bool* tooLarge = nullptr);
    // Whether the named file could be read, without reading it (why not, in failure).
    bool canOpen(const std::string& name, LoadFailure& failure) const;

    // Takes count bytes of the model's allowance, for storage made from what it read (a
    // decoded picture); false, saying why, when too little is left.
    bool take(std::uint64_t count, const char* what, LoadFailure& failure);
    // Takes what a decoded picture of pixelBytes costs at its peak: its pixels, and the copy
    // the driver makes of them with its mipmaps (a third more again) as it goes up, while
    // ours still lives. The pictures of a model are all decoded before the first goes up.
    bool takePicture(std::uint64_t pixelBytes, const char* what, LoadFailure& failure) {
        return take(pixelBytes + pixelBytes + pixelBytes / 3, what, failure);
    }
    std::uint64_t allowanceLeft() const { return allowance; }
    // The files the model named that were found, as their paths open them, in the order
    // they were first asked for: what a watch of the model looks at besides its own file.
    const std::vector<std::string>& namedFiles() const { return named; }

private:
    void noteNamed(const std::string& path) const;

    std::string folder;
    // Noted by canOpen too, which reads nothing.
    mutable std::vector<std::string> named;
    std::uint64_t allowance = importLimits::modelBytes;
};

// Reads the file at path whole into bytes, through DataFile, refusing one over limit bytes
// before storage for it is asked for (and saying so in tooLarge, where given).
bool readWholeFile(const char* path, std::uint64_t limit, std::vector<unsigned char>& bytes,
                   LoadFailure& failure, bool* tooLarge = nullptr);
// A file's bytes whose storage is not filled before the read fills it.
using FileBytes = std::vector<unsigned char, UninitializedAllocator<unsigned char>>;
bool readWholeFile(const char* path, std::uint64_t limit, FileBytes& bytes, LoadFailure& failure,
                   bool* tooLarge = nullptr);
