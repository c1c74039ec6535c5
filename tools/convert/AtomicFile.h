// Replacing a file all at once: readers see the old file or the whole new one, never a part.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tools/convert/FileSink.h"

// Where writing to path lands: path itself, or the file a symbolic link there points to
// (resolved link by link). Refuses (saying why) a directory, FIFO, device or socket in its
// place, and the file at inputPath itself (the same device and inode).
bool outputTarget(const std::string& path, const std::string& inputPath, std::string& target,
                  std::string& reason);

// Writes what fill appends to a temporary file in path's folder and renames it over path
// once it is complete; an existing file's permissions (and, where allowed, its owner) are
// kept. The bytes go to the file as they come, so a large file never waits whole in memory.
// On failure path is as it was, the temporary is gone and reason says why.
bool replaceFileWith(const std::string& path, const std::function<void(FileSink&)>& fill,
                     std::string& reason);

// The same with bytes that are all at hand.
bool replaceFile(const std::string& path, std::string_view bytes, std::string& reason);

// From now on SIGTERM, SIGINT and SIGHUP remove a temporary file being written before the
// process ends by the signal as it would have. SIGXFSZ is ignored: a write past the file
// size limit then fails ("File too large") and is reported like any other, its temporary
// removed, instead of ending the process with the temporary left behind.
void removeTemporaryOnSignals();
