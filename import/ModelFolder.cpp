// Reading the files a model names, held to its folder and its allowance of bytes.
#include "import/ModelFolder.h"

#include <new>

#include "platform/ConfinedPath.h"
#include "platform/DataFile.h"
#include "platform/LoadFailure.h"

namespace {

// One body for both vector types. The size is checked against limit before bytes is resized, so an
// oversized file costs no storage. tooLarge is only ever set to true here, so a caller that reads
// it must clear it first.
template <typename Bytes>
bool readWhole(const char* path, std::uint64_t limit, Bytes& bytes, LoadFailure& failure,
               bool* tooLarge) {
    DataFile file;
    if (!file.open(path, &failure)) return false;
    // A file of exactly limit bytes still passes.
    if (file.size() > limit) {
        if (tooLarge != nullptr) *tooLarge = true;
        failure.set("%llu bytes, more than the %llu a model may read",
                    static_cast<unsigned long long>(file.size()),
                    static_cast<unsigned long long>(limit));
        return false;
    }
    try {
        bytes.resize(static_cast<std::size_t>(file.size()));
    } catch (const std::bad_alloc&) {
        // Running out of storage counts as too large, just as passing the limit does; a failed
        // open, read or close leaves the flag alone.
        if (tooLarge != nullptr) *tooLarge = true;
        failure.set("no storage for its %llu bytes", static_cast<unsigned long long>(file.size()));
        return false;
    }
    return file.read(bytes.data(), bytes.size(), &failure) && file.close(&failure);
}

}  // namespace

bool readWholeFile(const char* path, std::uint64_t limit, std::vector<unsigned char>& bytes,
                   LoadFailure& failure, bool* tooLarge) {
    return readWhole(path, limit, bytes, failure, tooLarge);
}

bool readWholeFile(const char* path, std::uint64_t limit, FileBytes& bytes, LoadFailure& failure,
                   bool* tooLarge) {
    return readWhole(path, limit, bytes, failure, tooLarge);
}

bool ModelFolder::openFor(const char* modelPath, LoadFailure& failure) {
    allowance = importLimits::modelBytes;
    return resolvedFolderOf(modelPath, folder, failure);
}

namespace {

// A name read from a file may hold a NUL byte (percent-encoded, or escaped in JSON), which
// every call that opens a file would take as the name's end, opening another file.
bool wholeName(const std::string& name, LoadFailure& failure) {
    if (name.find('\0') == std::string::npos) return true;
    failure.set("%s: a name with a NUL byte in it", name.c_str());
    return false;
}

}  // namespace

bool ModelFolder::canOpen(const std::string& name, LoadFailure& failure) const {
    std::string path;
    if (!wholeName(name, failure) || !resolveInsideFolder(folder, name, path, failure))
        return false;
    DataFile file;
    // Kept apart from failure so that the message can put the model's own name for the file before
    // the reason.
    LoadFailure why;
    if (!file.open(path.c_str(), &why)) {
        failure.set("%s: %s", name.c_str(), why.text());
        return false;
    }
    noteNamed(path);
    return true;
}

// Compares resolved paths, not the names as written, so two names that resolve to the same path
// are noted once, at the place of the first.
void ModelFolder::noteNamed(const std::string& path) const {
    for (const std::string& known : named) {
        if (known == path) return;
    }
    named.push_back(path);
}

bool ModelFolder::readNamed(const std::string& name, std::vector<unsigned char>& bytes,
                            LoadFailure& failure, bool* tooLarge) {
    // Cleared before the name is checked, since a refused name returns without reaching the code
    // that sets it.
    if (tooLarge != nullptr) *tooLarge = false;
    std::string path;
    if (!wholeName(name, failure) || !resolveInsideFolder(folder, name, path, failure))
        return false;
    LoadFailure why;
    // The smaller of the two bounds: with 10 bytes of allowance left, an 11-byte file is refused
    // even where fileBytes would admit it.
    const std::uint64_t limit =
        allowance < importLimits::fileBytes ? allowance : importLimits::fileBytes;
    // Found, read or not: a file caught half written is one a watch waits on.
    noteNamed(path);
    if (!readWholeFile(path.c_str(), limit, bytes, why, tooLarge)) {
        failure.set("%s: %s", name.c_str(), why.text());
        return false;
    }
    // Cannot wrap below zero, as the read held the size to limit, which is at most allowance. A
    // failed read is not charged.
    allowance -= bytes.size();
    return true;
}

// Compared before subtracting because the count is unsigned: with 100 left, taking 100 leaves 0,
// while 101 is refused and leaves the 100 untouched.
bool ModelFolder::take(std::uint64_t count, const char* what, LoadFailure& failure) {
    if (count > allowance) {
        failure.set("%s needs %llu bytes, more than the %llu left of what a model may hold", what,
                    static_cast<unsigned long long>(count),
                    static_cast<unsigned long long>(allowance));
        return false;
    }
    allowance -= count;
    return true;
}
