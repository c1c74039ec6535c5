// The importer's child as the tests build it: the shipped child's code, and before it reads
// the model, the misbehaviour TORVEX_ASSIMP_FAULT names, so that the parent's handling of
// each way a child can fail is shown on a real process.
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "import/assimp/HelperProcess.h"

namespace {

void writeWords(std::initializer_list<std::uint32_t> words) {
    for (const std::uint32_t word : words) {
        if (::write(STDOUT_FILENO, &word, sizeof word) != sizeof word) ::_exit(1);
    }
}

[[noreturn]] void exhaustMemory() {
    std::vector<char*> blocks;
    for (;;) {
        char* block = new char[std::size_t{16} << 20];
        std::memset(block, 1, std::size_t{16} << 20);
        blocks.push_back(block);
    }
}

void misbehave() {
    const char* fault = std::getenv("TORVEX_ASSIMP_FAULT");
    if (fault == nullptr) return;
    const auto is = [fault](const char* name) { return std::strcmp(fault, name) == 0; };
    // The default action, not a sanitizer's report of it: the parent is to see the signal.
    if (is("crash")) {
        ::signal(SIGSEGV, SIG_DFL);
        ::raise(SIGSEGV);
    }
    if (is("abort")) std::abort();
    if (is("hang")) {
        for (;;) ::pause();
    }
    if (is("spin")) {
        volatile unsigned long turns = 0;
        for (;;) turns = turns + 1;
    }
    if (is("exhaust")) exhaustMemory();
    if (is("exit-7")) ::_exit(7);
    if (is("garbage")) {
        writeWords({0x12345678, 0x9abcdef0, 0x0badf00d});
        ::_exit(0);
    }
    // A model heading that announces 2^31 vertices and sends none.
    if (is("huge-count")) {
        writeWords({0x4d585654, 5, 0, 2, 1, 0x80000000u, 0, 3, 0, 1, 0, 0, 0, 0});
        ::_exit(0);
    }
    // A model heading with three vertices announced, then the end of the stream.
    if (is("cut-answer")) {
        writeWords({0x4d585654, 5, 0, 2, 1, 3, 0, 3, 0, 1, 0, 0, 0, 0});
        ::_exit(0);
    }
    // A whole answer, then the child keeps the pipe open and never ends.
    if (is("answer-then-hang")) {
        writeWords({0x4d585654, 5, 1, 4});
        ::write(STDOUT_FILENO, "nope", 4);
        writeWords({0x45585654});
        for (;;) ::pause();
    }
}

}  // namespace

int main(int argc, char** argv) {
    return assimpHelperMain(argc, argv, misbehave);
}
