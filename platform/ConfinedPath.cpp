// Resolving a named file and holding it to its folder: realpath on Linux, the file's final
// path through its handle on Windows.
#include "platform/ConfinedPath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/LoadFailure.h"

#ifdef _WIN32
#include <cctype>
#include <vector>

#include "platform/Utf8Path.h"
#include "platform/win32.h"
#endif

namespace {

constexpr const char* outside = "outside the model's folder";

// A drive letter, a leading slash or a UNC name: a path that ignores the folder it is in.
bool isAbsolute(const std::string& name) {
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
    return name.size() >= 2 && name[1] == ':';
}

std::string withSlashes(std::string name) {
#ifdef _WIN32
    for (char& c : name) {
        if (c == '/') c = '\\';
    }
#else
    // Models written on Windows often separate folders with '\'.
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
#endif
    return name;
}

#ifdef _WIN32
constexpr char separator = '\\';
#else
constexpr char separator = '/';
#endif

// Whether path is folder itself or lies below it.
bool isWithin(const std::string& path, const std::string& folder) {
    if (path.size() < folder.size()) return false;
#ifdef _WIN32
    // NTFS compares names without case. Only ASCII is folded: the bytes of a UTF-8
    // sequence are not letters, and both paths come spelled as the volume stores them.
    for (std::size_t i = 0; i < folder.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(path[i]);
        const unsigned char b = static_cast<unsigned char>(folder[i]);
        if (a != b && (a >= 0x80 || b >= 0x80 || std::tolower(a) != std::tolower(b)))
            return false;
    }
#else
    if (path.compare(0, folder.size(), folder) != 0) return false;
#endif
    if (path.size() == folder.size()) return true;
    return folder.back() == separator || path[folder.size()] == separator;
}

#ifdef _WIN32

// Paths are kept in UTF-8; the system takes them in UTF-16. Empty where a name cannot be
// carried across, which every caller reports as unresolved.
std::wstring widened(const std::string& text) {
    std::vector<wchar_t> wide(text.size() + 1);
    if (!utf8ToWide(text.c_str(), wide.data(), wide.size())) return {};
    return wide.data();
}

std::string narrowed(const std::wstring& text) {
    // A UTF-16 unit becomes at most three bytes of UTF-8.
    std::vector<char> narrow(text.size() * 3 + 1);
    if (!wideToUtf8(text.c_str(), narrow.data(), narrow.size())) return {};
    return narrow.data();
}

// The absolute form of a path, "." and ".." folded away by the system; empty on failure.
std::string fullPathName(const std::string& path) {
    const std::wstring wide = widened(path);
    if (wide.empty()) return {};
    std::vector<wchar_t> full(MAX_PATH);
    DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length + 1);
        length =
            GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size()) return {};
    return narrowed(std::wstring(full.data(), length));
}

// The path the system itself keeps for an existing file or folder, every link and junction
// followed; empty (failure says why) where it does not exist.
std::string finalPathOf(const std::string& path, LoadFailure& failure) {
    const std::wstring wide = widened(path);
    // Asking for no access opens a device or a pipe without touching it; a folder needs
    // backup semantics to be opened at all.
    const HANDLE handle =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failure.set("%s", std::strerror(ENOENT));
        return {};
    }
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD length =
        GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length =
            GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    }
    CloseHandle(handle);
    if (length == 0 || length >= buffer.size()) {
        failure.set("the path could not be resolved");
        return {};
    }
    return narrowed(std::wstring(buffer.data(), length));
}

#endif

}  // namespace

bool resolvedFolderOf(const char* path, std::string& folder, LoadFailure& failure) {
    std::string name = withSlashes(path);
    const std::size_t cut = name.find_last_of(separator);
    std::string parent = cut == std::string::npos ? std::string(".") : name.substr(0, cut + 1);
#ifdef _WIN32
    // The folder as the system names it; its short and long names, links and case all end
    // in the one final path.
    const std::string full = fullPathName(parent);
    if (full.empty()) {
        failure.set("its folder could not be resolved");
        return false;
    }
    folder = finalPathOf(full, failure);
    return !folder.empty();
#else
    char* real = realpath(parent.c_str(), nullptr);
    if (real == nullptr) {
        failure.set("its folder: %s", std::strerror(errno));
        return false;
    }
    folder = real;
    std::free(real);
    return true;
#endif
}

bool resolveInsideFolder(const std::string& folder, const std::string& name, std::string& resolved,
                         LoadFailure& failure) {
    if (name.empty()) {
        failure.set("names a file with an empty name");
        return false;
    }
    if (isAbsolute(name)) {
        failure.set("%s: an absolute path, %s", name.c_str(), outside);
        return false;
    }
    std::string joined = folder;
    if (joined.back() != separator) joined += separator;
    joined += withSlashes(name);
#ifdef _WIN32
    // The folder's final path is in the \\?\ form, where ".." is a name like any other;
    // joined in the ordinary form, the system folds ".." away first.
    std::string plain = joined;
    if (plain.rfind("\\\\?\\UNC\\", 0) == 0) {
        plain = "\\\\" + plain.substr(8);
    } else if (plain.rfind("\\\\?\\", 0) == 0) {
        plain = plain.substr(4);
    }
    const std::string folded = fullPathName(plain);
    if (folded.empty()) {
        failure.set("%s: the path could not be resolved", name.c_str());
        return false;
    }
    LoadFailure why;
    const std::string final = finalPathOf(folded, why);
    if (final.empty()) {
        failure.set("%s: %s", name.c_str(), why.text());
        return false;
    }
    if (!isWithin(final, folder)) {
        failure.set("%s: %s", name.c_str(), outside);
        return false;
    }
    resolved = folded;
#else
    char* real = realpath(joined.c_str(), nullptr);
    if (real == nullptr) {
        failure.set("%s: %s", name.c_str(), std::strerror(errno));
        return false;
    }
    resolved = real;
    std::free(real);
    if (!isWithin(resolved, folder)) {
        failure.set("%s: %s", name.c_str(), outside);
        return false;
    }
#endif
    return true;
}
