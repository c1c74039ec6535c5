// Data files opened as regular files only: without blocking, their size taken at the open.
#include "platform/DataFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/LoadFailure.h"

#ifdef _WIN32
#include <io.h>

#include "platform/crt.h"
#include "platform/win32.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr const char* notRegular = "not a regular file";

void say(LoadFailure* failure, const char* reason) {
    if (failure != nullptr) failure->set("%s", reason);
}

void sayEndsEarly(LoadFailure* failure, std::uint64_t held, std::uint64_t needed) {
    if (failure == nullptr) return;
    failure->set("the file ends after %llu bytes, %llu are needed",
                 static_cast<unsigned long long>(held), static_cast<unsigned long long>(needed));
}

bool pastTheEnd(std::uint64_t offset, std::size_t count, std::uint64_t fileSize,
                LoadFailure* failure) {
    if (offset <= fileSize && count <= fileSize - offset) return false;
    sayEndsEarly(failure, fileSize, offset + count);
    return true;
}

}  // namespace

DataFile::~DataFile() {
    close(nullptr);
}

#ifdef _WIN32

bool DataFile::open(const char* path, LoadFailure* failure) {
    close(nullptr);
    if (fopen_s(&file, path, "rb") != 0 || file == nullptr) {
        const int error = errno;
        file = nullptr;
        // The runtime cannot open a folder as a file at all; say what it is rather than
        // the bare "Permission denied" that leaves.
        const DWORD attributes = GetFileAttributesA(path);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            say(failure, notRegular);
        } else {
            say(failure, std::strerror(error));
        }
        return false;
    }
    // A console, a pipe or a device opens like a file; only a file on a disk has a size
    // that bounds what is read.
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    LARGE_INTEGER size = {};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size) ||
        size.QuadPart < 0) {
        close(nullptr);
        say(failure, notRegular);
        return false;
    }
    fileSize = static_cast<std::uint64_t>(size.QuadPart);
    position = 0;
    return true;
}

#else

bool DataFile::open(const char* path, LoadFailure* failure) {
    close(nullptr);
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        say(failure, std::strerror(errno));
        return false;
    }
    struct stat status = {};
    if (fstat(descriptor, &status) != 0) {
        say(failure, std::strerror(errno));
        ::close(descriptor);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        say(failure, notRegular);
        ::close(descriptor);
        return false;
    }
    file = fdopen(descriptor, "rb");
    if (file == nullptr) {
        say(failure, std::strerror(errno));
        ::close(descriptor);
        return false;
    }
    fileSize = static_cast<std::uint64_t>(status.st_size);
    position = 0;
    return true;
}

#endif

#ifdef _WIN32

bool DataFile::readAt(void* destination, std::size_t count, std::uint64_t offset,
                      LoadFailure* failure) const {
    if (file == nullptr || pastTheEnd(offset, count, fileSize, failure)) return false;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    auto* bytes = static_cast<unsigned char*>(destination);
    while (count > 0) {
        // An offset given with the read leaves the handle's own position alone.
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(handle, bytes, chunk, &got, &at) || got == 0) {
            if (failure != nullptr)
                failure->set("the file could not be read at byte %llu",
                             static_cast<unsigned long long>(offset));
            return false;
        }
        bytes += got;
        offset += got;
        count -= got;
    }
    return true;
}

#else

bool DataFile::readAt(void* destination, std::size_t count, std::uint64_t offset,
                      LoadFailure* failure) const {
    if (file == nullptr || pastTheEnd(offset, count, fileSize, failure)) return false;
    const int descriptor = fileno(file);
    auto* bytes = static_cast<unsigned char*>(destination);
    while (count > 0) {
        const ssize_t got = pread(descriptor, bytes, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            say(failure, std::strerror(errno));
            return false;
        }
        if (got == 0) {
            // Shortened by someone else while it was being read.
            sayEndsEarly(failure, offset, offset + count);
            return false;
        }
        bytes += got;
        offset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

#endif

bool DataFile::read(void* destination, std::size_t count, LoadFailure* failure) {
    if (file == nullptr || pastTheEnd(position, count, fileSize, failure)) return false;
    const std::size_t got = count == 0 ? 0 : std::fread(destination, 1, count, file);
    position += got;
    if (got == count) return true;
    if (std::ferror(file)) {
        say(failure, std::strerror(errno));
    } else {
        // Shortened by someone else while it was being read.
        sayEndsEarly(failure, position, position - got + count);
    }
    return false;
}

bool DataFile::close(LoadFailure* failure) {
    if (file == nullptr) return true;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    fileSize = 0;
    position = 0;
    if (!closed) say(failure, std::strerror(errno));
    return closed;
}
