// Replacing a file through a temporary beside it, renamed over it when complete.
#include "tools/convert/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Beside the output, so that the rename stays within one file system and is atomic.
std::string temporaryPattern(const std::string& path) {
    const std::filesystem::path output(path);
    const std::filesystem::path folder = output.parent_path();
    const std::string name = "." + output.filename().string() + ".XXXXXX";
    return (folder.empty() ? std::filesystem::path(name) : folder / name).string();
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// mkstemp makes the file readable by its owner alone; the output gets the permissions any
// newly created file would.
bool giveUsualPermissions(int fd) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(fd, 0666 & ~mask) == 0;
}

}  // namespace

bool replaceFile(const std::string& path, std::string_view bytes, std::string& reason) {
    std::vector<char> temporary;
    const std::string pattern = temporaryPattern(path);
    temporary.assign(pattern.begin(), pattern.end());
    temporary.push_back('\0');

    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        reason = std::string("cannot create a file in its folder: ") + std::strerror(errno);
        return false;
    }
    // The data reaches the disk before the name does, so a crash cannot leave an empty file
    // under the output's name.
    bool written = giveUsualPermissions(fd) && writeAll(fd, bytes) && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        reason = std::string("cannot write: ") + std::strerror(error);
        ::unlink(temporary.data());
        return false;
    }
    if (::rename(temporary.data(), path.c_str()) != 0) {
        reason = std::string("cannot replace: ") + std::strerror(errno);
        ::unlink(temporary.data());
        return false;
    }
    return true;
}
