// The importer's child: its limits, then one model read and answered.
#include "import/assimp/HelperProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "import/assimp/ReplyFrame.h"
#include "import/assimp/SceneConversion.h"

namespace {

constexpr int answerFd = STDOUT_FILENO;

bool numberAfter(std::string_view argument, std::string_view prefix, unsigned long& value) {
    if (argument.substr(0, prefix.size()) != prefix) return false;
    const std::string_view digits = argument.substr(prefix.size());
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && value > 0;
}

// The address space the process already holds (its libraries, and under a sanitizer the
// sanitizer's own reservations), so that the limit is what reading may add to it.
unsigned long long addressSpaceInUse() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    unsigned long long kilobytes = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmSize: %llu kB", &kilobytes) == 1) break;
    }
    std::fclose(status);
    return kilobytes * 1024;
}

void setLimit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    ::setrlimit(resource, &limit);
}

// Storage refused under the limit ends the process with a code the parent knows, before a
// library can turn the refusal into something else.
void outOfMemory() {
    ::_exit(helperOutOfMemory);
}

// Nothing of the parent but the pipe and the standard streams; no core file from a crash;
// gone when the parent is; held to its memory and processor time.
void limitItself(unsigned long memoryMb, unsigned long cpuSeconds) {
    ::close_range(3, ~0u, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    setLimit(RLIMIT_CORE, 0);
    setLimit(RLIMIT_CPU, cpuSeconds);
    setLimit(RLIMIT_AS, addressSpaceInUse() + static_cast<rlim_t>(memoryMb) * 1024 * 1024);
    std::set_new_handler(outOfMemory);
}

}  // namespace

int assimpHelperMain(int argc, char** argv, void (*beforeImport)()) {
    unsigned long memoryMb = 0, cpuSeconds = 0;
    const char* model = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (numberAfter(argument, "--memory-mb=", memoryMb) ||
            numberAfter(argument, "--cpu-seconds=", cpuSeconds)) {
            continue;
        }
        if (model != nullptr || argument.empty() || argument[0] == '-') return helperMisused;
        model = argv[i];
    }
    if (model == nullptr || memoryMb == 0 || cpuSeconds == 0) return helperMisused;
    limitItself(memoryMb, cpuSeconds);
    if (beforeImport != nullptr) beforeImport();

    AssimpReply reply;
    std::string reason;
    const bool read = readScene(model, reply, reason);
    const bool sent =
        read ? writeReplyModel(answerFd, reply) : writeReplyRefusal(answerFd, reason.c_str());
    // The parent has all it needs; the scene's storage goes back with the process.
    ::_exit(sent ? helperAnswered : 1);
}
