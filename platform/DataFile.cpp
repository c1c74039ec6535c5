// Data files opened as regular files only: without blocking, their size taken at the open.
#include "platform/DataFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/LoadFailure.h"

#ifdef _WIN32
#include <io.h>

#include "platform/PathCapacity.h"
#include "platform/Utf8Path.h"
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

#ifdef _WIN32

HANDLE handleOf(std::FILE* file) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

// Up to count bytes at offset, leaving the position alone: how many, 0 at the end,
// -1 when the read fails.
long long readSome(std::FILE* file, void* destination, std::size_t count, std::uint64_t offset) {
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    DWORD got = 0;
    if (ReadFile(handleOf(file), destination, chunk, &got, &at)) return got;
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

#else

long long readSome(std::FILE* file, void* destination, std::size_t count, std::uint64_t offset) {
    for (;;) {
        const ssize_t got = pread(fileno(file), destination, count, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR) return got;
    }
}

#endif

}  // namespace

DataFile::~DataFile() {
    close(nullptr);
}

#ifdef _WIN32

bool DataFile::open(const char* path, LoadFailure* failure) {
    close(nullptr);
    wchar_t widePath[pathCapacity];
    if (!utf8ToWide(path, widePath, pathCapacity)) {
        say(failure, "the file name is too long, or not UTF-8");
        return false;
    }
    if (_wfopen_s(&file, widePath, L"rb") != 0 || file == nullptr) {
        const int error = errno;
        file = nullptr;
        // The runtime cannot open a folder as a file at all; say what it is rather than
        // the bare "Permission denied" that leaves.
        const DWORD attributes = GetFileAttributesW(widePath);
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
    return holdIfLargerThanStated(failure);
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
    return holdIfLargerThanStated(failure);
}

#endif

bool DataFile::holdIfLargerThanStated(LoadFailure* failure) {
    unsigned char beyond = 0;
    const long long found = readSome(file, &beyond, 1, fileSize);
#ifdef _WIN32
    // NOTE: a read at an offset moves the position of a handle opened for plain reads;
    // the runtime's reads go on from where the handle is.
    if (_fseeki64(file, 0, SEEK_SET) != 0) {
        const int error = errno;
        close(nullptr);
        say(failure, std::strerror(error));
        return false;
    }
#endif
    // A read error here shows again at the read that needs those bytes.
    if (found <= 0) return true;

    // Its content is what reading it gives, whatever its size says: read to the end.
    const std::uint64_t statedSize = fileSize;
    std::size_t capacity = 64 * 1024;
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[capacity]);
    std::size_t length = 0;
    for (;;) {
        if (!bytes) {
            close(nullptr);
            say(failure, "out of memory");
            return false;
        }
        const long long got = readSome(file, bytes.get() + length, capacity - length, length);
        if (got < 0) {
            const int error = errno;
            close(nullptr);
            say(failure, std::strerror(error));
            return false;
        }
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
        if (length > heldLimit) {
            close(nullptr);
            if (failure != nullptr) {
                failure->set(
                    "the file holds more than the %llu bytes its size states, and more "
                    "than the %llu MB read of such a file",
                    static_cast<unsigned long long>(statedSize),
                    static_cast<unsigned long long>(heldLimit >> 20));
            }
            return false;
        }
        if (length == capacity) {
            // One byte past the limit is enough to know the file is over it.
            const std::size_t larger =
                std::min<std::size_t>(2 * capacity, static_cast<std::size_t>(heldLimit) + 1);
            std::unique_ptr<unsigned char[]> grown(new (std::nothrow) unsigned char[larger]);
            if (grown) std::memcpy(grown.get(), bytes.get(), length);
            bytes = std::move(grown);
            capacity = larger;
        }
    }
    held = std::move(bytes);
    fileSize = length;
#ifndef _WIN32
    heldStream = fmemopen(held.get(), length, "rb");
    if (heldStream == nullptr) {
        const int error = errno;
        close(nullptr);
        say(failure, std::strerror(error));
        return false;
    }
#endif
    return true;
}

#ifdef _WIN32

bool DataFile::readAt(void* destination, std::size_t count, std::uint64_t offset,
                      LoadFailure* failure) const {
    if (file == nullptr || pastTheEnd(offset, count, fileSize, failure)) return false;
    if (held) {
        std::memcpy(destination, held.get() + offset, count);
        return true;
    }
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
    if (held) {
        std::memcpy(destination, held.get() + offset, count);
        return true;
    }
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
    if (held) {
        if (count > 0) std::memcpy(destination, held.get() + position, count);
        position += count;
        return true;
    }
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
    if (heldStream != nullptr) std::fclose(heldStream);
    heldStream = nullptr;
    held.reset();
    if (file == nullptr) return true;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    fileSize = 0;
    position = 0;
    if (!closed) say(failure, std::strerror(errno));
    return closed;
}
