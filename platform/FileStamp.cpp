// File stamps from the runtime's stat: _wstat64 on Windows, stat with its nanoseconds elsewhere.
#include "platform/FileStamp.h"

#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include "platform/PathCapacity.h"
#include "platform/Utf8Path.h"
#endif

#ifdef _WIN32

// Takes a file's size and write time from one stat call on its path, with a variant per platform;
// the stamp is filled only after that call succeeds, so a false return leaves the caller's old
// values untouched.
bool fileStampOf(const char* path, FileStamp& stamp) {
    wchar_t wide[pathCapacity];
    if (!utf8ToWide(path, wide, pathCapacity)) return false;
    struct _stat64 status {};
    if (_wstat64(wide, &status) != 0) return false;
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    // Whole seconds scaled to nanoseconds: 5 s gives 5000000000.
    stamp.writtenNanoseconds = static_cast<std::int64_t>(status.st_mtime) * 1000000000;
    return true;
}

#else

bool fileStampOf(const char* path, FileStamp& stamp) {
    struct stat status {};
    if (stat(path, &status) != 0) return false;
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    // Widened before multiplying, so the product is computed in 64 bits; 2 s and 5 ns give
    // 2000000005.
    stamp.writtenNanoseconds =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return true;
}

#endif
