// Running torvex-convert as a user does, in a process of its own, and what it left behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct ConverterRun {
    int exitCode = -1;  // -1 when it did not exit by itself
    std::string out;
    std::string err;
};

// Runs the built tool with these arguments and waits (a minute at most) for it to end;
// with a file size limit, under that limit (RLIMIT_FSIZE, in bytes), as `ulimit -f` sets.
ConverterRun runConverter(const std::vector<std::string>& arguments,
                          std::optional<std::uint64_t> fileSizeLimit = std::nullopt);

// The committed fixture of this name, in tests/convert/fixtures.
std::filesystem::path fixture(const char* name);

// The names in a folder, to see that nothing was left beside what should be there.
std::set<std::string> namesIn(const std::filesystem::path& folder);
