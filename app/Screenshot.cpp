// The screenshot's file: the PNG streamed into a hidden file of its own, removed again
// when any write falls short, and given its name only once whole, under a name nothing
// has yet: so no file is replaced and none is ever seen half written.
#include "app/Screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/StandardOutput.h"
#include "platform/WriteAll.h"

#ifdef TORVEX_HAVE_ZLIB
#include "app/QuickPng.h"
#endif

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "platform/PathCapacity.h"
#include "platform/Utf8Path.h"
#include "platform/win32.h"
#else
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#endif

#ifdef TORVEX_HAVE_STB_IMAGE_WRITE
// A copy of its own, its functions local to this file, so that it cannot meet another
// copy linked into the same program.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#endif

namespace {

// A shot's name is tried with -2 up to this before the folder is taken to be refusing.
constexpr int namesPerSecond = 1000;

[[maybe_unused]] constexpr const char* noEncoder =
    "this build writes no pictures (it was built without stb_image_write)";

// The runtime's own file calls, with the UTF-8 name turned wide on Windows.
class NewFile {
public:
    // Creates path, failing where anything of that name exists; errno says why.
    bool create(const char* path) {
#ifdef _WIN32
        wchar_t wide[pathCapacity];
        if (!utf8ToWide(path, wide, pathCapacity)) {
            errno = ENAMETOOLONG;
            return false;
        }
        descriptor = _wopen(wide, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
        descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
#endif
        return descriptor >= 0;
    }

    // All of the bytes, or an errno: a write that takes none is a full disk.
    int writeAll(const unsigned char* bytes, std::size_t count) {
        return ::writeAll(descriptor, bytes, count) ? 0 : errno;
    }

    // 0, or the errno of a close that failed (a write the system had deferred).
    int close() {
#ifdef _WIN32
        const int result = _close(descriptor);
#else
        const int result = ::close(descriptor);
#endif
        descriptor = -1;
        return result == 0 ? 0 : errno;
    }

    static void remove(const char* path) {
#ifdef _WIN32
        wchar_t wide[pathCapacity];
        if (utf8ToWide(path, wide, pathCapacity)) _wunlink(wide);
#else
        unlink(path);
#endif
    }

    // Gives the whole file at `from` the name `to` where nothing has that name yet; 0, or
    // EEXIST where something has, or the errno of another failure.
    static int publish(const char* from, const char* to) {
#ifdef _WIN32
        wchar_t wideFrom[pathCapacity];
        wchar_t wideTo[pathCapacity];
        if (!utf8ToWide(from, wideFrom, pathCapacity) || !utf8ToWide(to, wideTo, pathCapacity)) {
            return ENAMETOOLONG;
        }
        // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is taken.
        if (MoveFileExW(wideFrom, wideTo, 0)) return 0;
        const DWORD error = GetLastError();
        return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? EEXIST : EACCES;
#else
        if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
        if (errno != EINVAL && errno != ENOSYS) return errno;
        // A file system without the no-replace rename: a second link, which also refuses a
        // name that is taken, then the hidden name let go.
        if (link(from, to) != 0) return errno;
        unlink(from);
        return 0;
#endif
    }

    // Gives the whole file at `from` the name `to`, in place of whatever file had it; 0, or
    // the errno of a failure.
    static int replace(const char* from, const char* to) {
#ifdef _WIN32
        wchar_t wideFrom[pathCapacity];
        wchar_t wideTo[pathCapacity];
        if (!utf8ToWide(from, wideFrom, pathCapacity) || !utf8ToWide(to, wideTo, pathCapacity)) {
            return ENAMETOOLONG;
        }
        if (MoveFileExW(wideFrom, wideTo, MOVEFILE_REPLACE_EXISTING)) return 0;
        return EACCES;
#else
        return rename(from, to) == 0 ? 0 : errno;
#endif
    }

private:
    int descriptor = -1;
};

// Where the encoder's bytes go: the file, until the first write fails, or memory.
struct PngStream {
    NewFile* file = nullptr;
    std::string* bytes = nullptr;
    int error = 0;
};

[[maybe_unused]] void writeToStream(void* context, void* data, int size) {
    PngStream& stream = *static_cast<PngStream*>(context);
    if (stream.error != 0 || size <= 0) return;
    if (stream.bytes != nullptr) {
        try {
            stream.bytes->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
        } catch (const std::bad_alloc&) {
            stream.error = ENOMEM;
        }
        return;
    }
    stream.error = stream.file->writeAll(static_cast<const unsigned char*>(data),
                                         static_cast<std::size_t>(size));
}

bool holdsPixels(const FramePixels& frame) {
    return frame.width > 0 && frame.height > 0 &&
           frame.rgb.size() ==
               static_cast<std::size_t>(frame.width) * frame.height * frame.channels();
}

// How a picture is encoded: a shot as it always was; a picture the run was made for as fast
// as zlib deflates, where the build has it.
enum class PngPace { asShots, quick };

// The encoder over the frame, into the stream; false where it had no memory.
bool encodePng(const FramePixels& frame, PngStream& stream, PngPace pace) {
#ifdef TORVEX_HAVE_ZLIB
    if (pace == PngPace::quick) return encodeQuickPng(frame, writeToStream, &stream);
#endif
    (void)pace;
#ifdef TORVEX_HAVE_STB_IMAGE_WRITE
    return stbi_write_png_to_func(writeToStream, &stream, frame.width, frame.height,
                                  frame.channels(), frame.rgb.data(),
                                  frame.width * frame.channels()) != 0;
#else
    (void)frame;
    (void)stream;
    return false;
#endif
}

// The file made and the picture written into it; on failure the file is gone again.
bool writePng(const FramePixels& frame, const char* path, NewFile& file, LoadFailure& why,
              PngPace pace = PngPace::asShots) {
#ifdef TORVEX_HAVE_STB_IMAGE_WRITE
    PngStream stream{.file = &file};
    const bool encoded = encodePng(frame, stream, pace);
    const int closed = file.close();
    if (!encoded) {
        why.set("no memory to encode the picture");
    } else if (stream.error != 0) {
        why.set("could not be written (%s)", std::strerror(stream.error));
    } else if (closed != 0) {
        why.set("could not be written (%s)", std::strerror(closed));
    } else {
        return true;
    }
#else
    (void)frame;
    (void)pace;
    file.close();
    why.set("%s", noEncoder);
#endif
    NewFile::remove(path);
    return false;
}

}  // namespace

std::string screenshotName(const std::tm& localTime, int nth) {
    char name[64];
    const std::size_t length = std::strftime(name, sizeof name, "torvex-%Y%m%d-%H%M%S", &localTime);
    std::string result(name, length);
    if (nth > 1) {
        result += '-';
        result += std::to_string(nth);
    }
    result += ".png";
    return result;
}

namespace {

// The picture written whole into a hidden file beside where it goes ("." and the first
// name, with a count where a shot before left one); empty, with why, on failure.
std::string writeHidden(const std::string& prefix, const std::tm& localTime,
                        const FramePixels& frame, LoadFailure& why) {
    for (int nth = 1; nth <= namesPerSecond; ++nth) {
        const std::string hidden = prefix + "." + screenshotName(localTime, nth) + ".part";
        NewFile file;
        if (file.create(hidden.c_str())) {
            return writePng(frame, hidden.c_str(), file, why) ? hidden : std::string();
        }
        if (errno != EEXIST) {
            why.set("could not be created (%s)", std::strerror(errno));
            return {};
        }
    }
    why.set("%d shots of this second are being written already", namesPerSecond);
    return {};
}

}  // namespace

bool saveScreenshotIn(const std::string& folder, const std::tm& localTime, const FramePixels& frame,
                      std::string& savedPath, LoadFailure& why) {
    why.clear();
    const std::string prefix =
        folder.empty() || folder.back() == '/' || folder.back() == '\\' ? folder : folder + "/";
    savedPath = prefix + screenshotName(localTime, 1);
    if (!holdsPixels(frame)) {
        why.set("the frame holds no picture");
        return false;
    }
    const std::string hidden = writeHidden(prefix, localTime, frame, why);
    if (hidden.empty()) return false;
    for (int nth = 1; nth <= namesPerSecond; ++nth) {
        savedPath = prefix + screenshotName(localTime, nth);
        const int error = NewFile::publish(hidden.c_str(), savedPath.c_str());
        if (error == 0) return true;
        if (error != EEXIST) {
            NewFile::remove(hidden.c_str());
            why.set("could not be named (%s)", std::strerror(error));
            return false;
        }
    }
    NewFile::remove(hidden.c_str());
    why.set("%d shots of this second are there already", namesPerSecond);
    return false;
}

bool saveScreenshot(const FramePixels& frame, std::string& savedPath, LoadFailure& why) {
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return saveScreenshotIn("", local, frame, savedPath, why);
}

namespace {

bool writePictureToStdout(const FramePixels& frame, LoadFailure& why) {
#ifdef TORVEX_HAVE_STB_IMAGE_WRITE
    std::string bytes;
    PngStream stream{.bytes = &bytes};
    if (!encodePng(frame, stream, PngPace::quick) || stream.error != 0) {
        why.set("no memory to encode the picture");
        return false;
    }
    if (!writeToStdout(bytes.data(), bytes.size())) {
        why.set("could not be written (%s)", std::strerror(errno));
        return false;
    }
    return true;
#else
    (void)frame;
    why.set("%s", noEncoder);
    return false;
#endif
}

// Where path's name begins: past its last folder separator.
std::size_t nameStart(const std::string& path) {
#ifdef _WIN32
    const std::size_t separator = path.find_last_of("/\\:");
#else
    const std::size_t separator = path.rfind('/');
#endif
    return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

bool writePicture(const std::string& path, const FramePixels& frame, LoadFailure& why) {
    why.clear();
    if (!holdsPixels(frame)) {
        why.set("the frame holds no picture");
        return false;
    }
    if (path == "-") return writePictureToStdout(frame, why);
    const std::size_t start = nameStart(path);
    if (start == path.size()) {
        why.set("names a folder, not a file");
        return false;
    }
    // Hidden beside the picture, so that the name is given within one file system.
    const std::string hiddenStem = path.substr(0, start) + "." + path.substr(start);
    for (int nth = 1; nth <= namesPerSecond; ++nth) {
        std::string hidden = hiddenStem;
        if (nth > 1) hidden.append("-").append(std::to_string(nth));
        hidden.append(".part");
        NewFile file;
        if (!file.create(hidden.c_str())) {
            if (errno == EEXIST) continue;
            why.set("could not be created (%s)", std::strerror(errno));
            return false;
        }
        if (!writePng(frame, hidden.c_str(), file, why, PngPace::quick)) return false;
        const int error = NewFile::replace(hidden.c_str(), path.c_str());
        if (error == 0) return true;
        NewFile::remove(hidden.c_str());
        why.set("could not be named (%s)", std::strerror(error));
        return false;
    }
    why.set("%d pictures of this name are being written already", namesPerSecond);
    return false;
}
