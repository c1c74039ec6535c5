// The screenshot's file: created exclusively, the PNG streamed into it, removed again
// when any write falls short.
#include "app/Screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "platform/PathCapacity.h"
#include "platform/Utf8Path.h"
#else
#include <fcntl.h>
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

// The runtime's own file calls, with the UTF-8 name turned wide on Windows.
class NewFile {
public:
    // Creates path, failing where anything of that name exists; errno says why.
    bool create(const char* path) {
#ifdef _WIN32
        static wchar_t wide[pathCapacity];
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
        while (count > 0) {
#ifdef _WIN32
            const unsigned part = count > 1u << 30 ? 1u << 30 : static_cast<unsigned>(count);
            const int written = _write(descriptor, bytes, part);
#else
            const ssize_t written = write(descriptor, bytes, count);
#endif
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) return errno;
            if (written == 0) return ENOSPC;
            bytes += written;
            count -= static_cast<std::size_t>(written);
        }
        return 0;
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
        static wchar_t wide[pathCapacity];
        if (utf8ToWide(path, wide, pathCapacity)) _wunlink(wide);
#else
        unlink(path);
#endif
    }

private:
    int descriptor = -1;
};

// Where the encoder's bytes go: the file, until the first write fails.
struct PngStream {
    NewFile* file;
    int error = 0;
};

[[maybe_unused]] void writeToStream(void* context, void* data, int size) {
    PngStream& stream = *static_cast<PngStream*>(context);
    if (stream.error != 0 || size <= 0) return;
    stream.error = stream.file->writeAll(static_cast<const unsigned char*>(data),
                                         static_cast<std::size_t>(size));
}

bool holdsPixels(const FramePixels& frame) {
    return frame.width > 0 && frame.height > 0 &&
           frame.rgb.size() == static_cast<std::size_t>(frame.width) * frame.height * 3;
}

// The file made and the picture written into it; on failure the file is gone again.
bool writePng(const FramePixels& frame, const char* path, NewFile& file, LoadFailure& why) {
#ifdef TORVEX_HAVE_STB_IMAGE_WRITE
    PngStream stream{.file = &file};
    const int encoded = stbi_write_png_to_func(writeToStream, &stream, frame.width, frame.height, 3,
                                               frame.rgb.data(), frame.width * 3);
    const int closed = file.close();
    if (encoded == 0) {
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
    file.close();
    why.set("this build writes no pictures (it was built without stb_image_write)");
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
    for (int nth = 1; nth <= namesPerSecond; ++nth) {
        savedPath = prefix + screenshotName(localTime, nth);
        NewFile file;
        if (file.create(savedPath.c_str())) return writePng(frame, savedPath.c_str(), file, why);
        if (errno != EEXIST) {
            why.set("could not be created (%s)", std::strerror(errno));
            return false;
        }
    }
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
