// Replacing a file through a temporary beside it, renamed over it when complete.
#include "tools/convert/AtomicFile.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// The temporary being written, for the signal handler: a fixed buffer, since the handler
// may only make async-signal-safe calls.
char pendingTemporary[PATH_MAX];
std::atomic<bool> temporaryPending{false};

void removePendingAndDie(int signal) {
    if (temporaryPending.load()) ::unlink(pendingTemporary);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

class PendingTemporary {
public:
    explicit PendingTemporary(const char* path) {
        if (*path != '\0' && std::strlen(path) < sizeof pendingTemporary) {
            std::strcpy(pendingTemporary, path);
            temporaryPending.store(true);
        }
    }
    ~PendingTemporary() { temporaryPending.store(false); }
};

// Beside the output, so that the rename stays within one file system and is atomic.
std::string temporaryPattern(const std::string& path) {
    const std::filesystem::path output(path);
    const std::filesystem::path folder = output.parent_path();
    const std::string name = "." + output.filename().string() + ".XXXXXX";
    return (folder.empty() ? std::filesystem::path(name) : folder / name).string();
}

// mkstemp makes the file readable by its owner alone: the output gets the permissions of
// the file it replaces, or those any newly created file would.
bool givePermissions(int fd, const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        // As root the owner is kept too; for anyone else this fails harmlessly.
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0 && errno != EPERM) return false;
        return ::fchmod(fd, existing.st_mode & 07777) == 0;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(fd, 0666 & ~mask) == 0;
}

}  // namespace

bool outputTarget(const std::string& path, const std::string& inputPath, std::string& target,
                  std::string& reason) {
    std::filesystem::path at(path);
    // A chain of links ends at a file or at a name not there yet; a loop ends here too.
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(at.c_str(), &status) != 0) {
            if (errno == ENOENT) break;
            reason = std::strerror(errno);
            return false;
        }
        if (!S_ISLNK(status.st_mode)) {
            if (!S_ISREG(status.st_mode)) {
                reason = "not a regular file";
                return false;
            }
            struct stat input {};
            if (::stat(inputPath.c_str(), &input) == 0 && input.st_dev == status.st_dev &&
                input.st_ino == status.st_ino) {
                reason = "is the input file itself";
                return false;
            }
            break;
        }
        if (links == 40) {
            reason = std::strerror(ELOOP);
            return false;
        }
        char link[PATH_MAX];
        const ssize_t length = ::readlink(at.c_str(), link, sizeof link - 1);
        if (length < 0) {
            reason = std::strerror(errno);
            return false;
        }
        link[length] = '\0';
        const std::filesystem::path next(link);
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    target = at.string();
    return true;
}

bool replaceFileWith(const std::string& path, const std::function<void(FileSink&)>& fill,
                     std::string& reason) {
    std::vector<char> temporary;
    const std::string pattern = temporaryPattern(path);
    temporary.assign(pattern.begin(), pattern.end());
    temporary.push_back('\0');

    // The name is known to the signal handler before the file exists, so that no signal
    // between the two leaves it behind.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&blocked, signal);
    ::sigprocmask(SIG_BLOCK, &blocked, &previous);
    const int fd = ::mkstemp(temporary.data());
    const int openError = errno;
    PendingTemporary pending(fd >= 0 ? temporary.data() : "");
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0) {
        reason = std::string("cannot create a file in its folder: ") + std::strerror(openError);
        return false;
    }
    bool written = givePermissions(fd, path);
    int error = written ? 0 : errno;
    if (written) {
        // Running out of memory part way must not leave the temporary behind either.
        try {
            FileSink sink(fd);
            fill(sink);
            written = sink.finish();
            error = sink.error();
        } catch (...) {
            ::close(fd);
            ::unlink(temporary.data());
            throw;
        }
    }
    // The data reaches the disk before the name does, so a crash cannot leave an empty file
    // under the output's name.
    if (written && ::fsync(fd) != 0) {
        written = false;
        error = errno;
    }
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

bool replaceFile(const std::string& path, std::string_view bytes, std::string& reason) {
    return replaceFileWith(
        path, [bytes](FileSink& out) { out.append(bytes.data(), bytes.size()); }, reason);
}

void removeTemporaryOnSignals() {
    ::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = removePendingAndDie;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}
