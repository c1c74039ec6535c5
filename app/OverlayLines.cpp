// The on-screen lines' words.
#include "app/OverlayLines.h"

#include <cstdio>
#include <cstring>

#include "app/CommandLine.h"

namespace {

// 1234567 as "1,234,567".
std::string withThousands(std::size_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        // A comma goes in where the digits still to come, this one included, are a multiple of
        // three: 1234567 gets one at index 1 (six left) and at 4 (three left). The test on at
        // keeps 123456 from starting with a comma.
        if (at > 0 && (digits.size() - at) % 3 == 0) grouped += ',';
        grouped += digits[at];
    }
    return grouped;
}

}  // namespace

std::string overlayStatusLine(const char* path, std::size_t triangles, bool rateKnown,
                              double framesPerSecond) {
    const char* name = path;
    for (const char* c = path; *c != '\0'; ++c) {
        // Either separator counts on both platforms; a path that ends in one leaves the name
        // empty.
        if (*c == '/' || *c == '\\') name = c + 1;
    }
    std::string line;
    for (const char* c = name; *c != '\0'; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        line += byte >= 0x20 && byte < 0x7f ? *c : '?';
    }
    line += "  ";
    line += withThousands(triangles);
    line += triangles == 1 ? " triangle  " : " triangles  ";
    char rate[32];
    if (rateKnown) {
        std::snprintf(rate, sizeof rate, "%.1f fps", framesPerSecond);
    } else {
        std::snprintf(rate, sizeof rate, "-- fps");
    }
    return line + rate;
}

std::vector<std::string> keyListLines() {
    constexpr const char* heading = "While it runs:\n";
    std::vector<std::string> lines;
    // The heading must match the usage text exactly, newline included, or the list comes back
    // empty, without its title.
    const char* at = std::strstr(usageText, heading);
    if (at == nullptr) return lines;
    lines.emplace_back("Keys (H to hide):");
    for (at += std::strlen(heading); *at != '\0';) {
        const char* end = std::strchr(at, '\n');
        if (end == nullptr) end = at + std::strlen(at);
        const std::string line(at, end);
        // The usage indents its list by two, and ends it with an empty line or its end.
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) break;
        lines.push_back(line.substr(first));
        // At the terminator the pointer stays put, so the loop ends instead of reading past the
        // text.
        at = *end == '\0' ? end : end + 1;
    }
    return lines;
}
