// Assimp's file access, kept inside the model's folder.
#include "import/assimp/ConfinedIoSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <assimp/IOStream.hpp>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A read-only stream over a file already checked and opened.
class FileStream : public Assimp::IOStream {
public:
    // Takes over the file, which the destructor closes. The size is the one found at opening.
    explicit FileStream(std::FILE* file, std::size_t size) : file(file), size(size) {}
    ~FileStream() override { std::fclose(file); }

    std::size_t Read(void* buffer, std::size_t size, std::size_t count) override {
        if (size == 0 || count == 0) return 0;
        // Counts whole items: with 10 bytes left, items of 4 give 2.
        return std::fread(buffer, size, count, file);
    }
    std::size_t Write(const void*, std::size_t, std::size_t) override { return 0; }
    aiReturn Seek(std::size_t offset, aiOrigin origin) override {
        const int whence = origin == aiOrigin_SET   ? SEEK_SET
                           : origin == aiOrigin_CUR ? SEEK_CUR
                                                    : SEEK_END;
        // A negative offset arrives wrapped in size_t; the cast turns size_t(-4) back into -4, so
        // seeking back from the end works.
        return std::fseek(file, static_cast<long>(offset), whence) == 0 ? aiReturn_SUCCESS
                                                                        : aiReturn_FAILURE;
    }
    std::size_t Tell() const override {
        const long at = std::ftell(file);
        return at < 0 ? 0 : static_cast<std::size_t>(at);
    }
    std::size_t FileSize() const override { return size; }
    void Flush() override {}

private:
    std::FILE* file;
    std::size_t size;
};

// The slash test keeps folder /models/car from admitting /models/cars/a.png. The root is handled
// apart because it already ends in its slash. The folder itself does not count as inside.
bool isInside(const std::string& resolved, const std::string& folder) {
    if (folder == "/") return true;
    return resolved.size() > folder.size() && resolved.compare(0, folder.size(), folder) == 0 &&
           resolved[folder.size()] == '/';
}

}  // namespace

ConfinedIoSystem::ConfinedIoSystem(std::string folder) : folder(std::move(folder)) {}

int ConfinedIoSystem::openInside(const char* path) const {
    if (path == nullptr || *path == '\0') return -1;
    // Names are taken relative to the model's folder, as the model's own are; an absolute
    // one must still resolve inside it.
    const std::string joined = path[0] == '/' ? std::string(path) : folder + "/" + path;
    char resolved[PATH_MAX];
    // Resolves links and ".." before the comparison, and fails for a path that does not exist.
    if (::realpath(joined.c_str(), resolved) == nullptr) return -1;
    if (!isInside(resolved, folder)) return -1;
    // Without O_NONBLOCK, opening a FIFO would wait for a writer. The type is then checked on the
    // descriptor, so the answer concerns the very file that was opened.
    const int fd = ::open(resolved, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Goes through openInside, so it agrees with Open's rule: a directory or a file outside the folder
// does not exist.
bool ConfinedIoSystem::Exists(const char* path) const {
    const int fd = openInside(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

Assimp::IOStream* ConfinedIoSystem::Open(const char* path, const char* mode) {
    // Any mode that could write is refused; "r", "rb" and "rt" pass.
    if (mode == nullptr || std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr ||
        std::strchr(mode, '+') != nullptr) {
        return nullptr;
    }
    const int fd = openInside(path);
    if (fd < 0) return nullptr;
    struct stat status {};
    // Once fdopen succeeds the FILE owns the descriptor; if either call fails, it must still be
    // closed here.
    std::FILE* file = ::fstat(fd, &status) == 0 ? ::fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        ::close(fd);
        return nullptr;
    }
    return new FileStream(file, static_cast<std::size_t>(status.st_size));
}

void ConfinedIoSystem::Close(Assimp::IOStream* stream) {
    // The stream's destructor closes its file.
    delete stream;
}
