// However the importer's child ends, the parent gives one reason and goes on: a crash, an
// abort, a hang, exhausted memory, nonsense on the pipe; and files cut short or mutated,
// through the real child, each end in a reason or a model within the child's time limit.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "import/assimp/HelperRun.h"
#include "platform/LoadFailure.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDir.h"

namespace {

using testing_support::caseName;
using testing_support::PrintTo;

using Clock = std::chrono::steady_clock;

std::filesystem::path fixture(const char* name) {
    return std::filesystem::path(TORVEX_IMPORT_FIXTURES) / name;
}

// Small limits, so that a hang costs the test seconds, not the program's 30.
constexpr HelperLimits testLimits{.memoryMb = 256, .seconds = 3, .replyBytes = 64 << 20};

struct Misbehaviour {
    const char* name;
    const char* fault;   // TORVEX_ASSIMP_FAULT
    const char* reason;  // what the parent says
};

class ChildFailure : public testing::TestWithParam<Misbehaviour> {};

TEST_P(ChildFailure, BecomesOneReasonWithinTheTimeLimit) {
    const Misbehaviour& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    if (std::string(c.fault) == "exhaust") {
        GTEST_SKIP() << "AddressSanitizer's allocator reports exhausted memory itself";
    }
#endif
    ASSERT_EQ(::setenv("TORVEX_ASSIMP_FAULT", c.fault, 1), 0);
    const auto start = Clock::now();
    AssimpReply reply;
    LoadFailure failure;
    const bool read = runAssimpHelper(TORVEX_FAULTY_HELPER, fixture("box.ply").c_str(), testLimits,
                                      reply, failure);
    const auto took = Clock::now() - start;
    ::unsetenv("TORVEX_ASSIMP_FAULT");
    EXPECT_FALSE(read);
    EXPECT_STREQ(failure.text(), c.reason);
    EXPECT_TRUE(reply.read.model.vertices.empty());
    EXPECT_LT(took, std::chrono::seconds(testLimits.seconds + 5));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ChildFailure,
    testing::Values(
        Misbehaviour{"Crash", "crash", "the importer crashed (signal 11)"},
        Misbehaviour{"Abort", "abort", "the importer aborted (signal 6)"},
        Misbehaviour{"Hang", "hang", "the importer took longer than 3 s"},
        Misbehaviour{"Spin", "spin", "the importer took longer than 3 s"},
        Misbehaviour{"ExhaustMemory", "exhaust",
                     "the importer ran out of memory (its limit is 256 MB)"},
        Misbehaviour{"ExitCode", "exit-7", "the importer ended with exit code 7"},
        Misbehaviour{"Garbage", "garbage", "the importer's answer is malformed: no heading"},
        Misbehaviour{"HugeCount", "huge-count", "the model needs more than the limit of 64 MB"},
        Misbehaviour{"CutAnswer", "cut-answer",
                     "the importer's answer is malformed: it ends early"},
        Misbehaviour{"AnswerThenHang", "answer-then-hang", "the importer took longer than 3 s"}),
    caseName);

TEST(ChildStart, AMissingHelperIsNamedWithTheSystemsReason) {
    AssimpReply reply;
    LoadFailure failure;
    EXPECT_FALSE(runAssimpHelper("/nonexistent/torvex-assimp", fixture("box.ply").c_str(),
                                 testLimits, reply, failure));
    EXPECT_STREQ(
        failure.text(),
        "cannot start the importer (/nonexistent/torvex-assimp): No such file or directory");
}

// Runs the real child on bytes written to a scratch file; the result must come within the
// time limit, and a model must hold at least one triangle.
struct Outcome {
    bool model = false;
    std::string reason;
};

Outcome readBytes(const ScratchDir& folder, const char* name, const std::string& bytes) {
    const std::filesystem::path path = folder.path() / name;
    EXPECT_TRUE(writeFileBytes(path, bytes));
    AssimpReply reply;
    LoadFailure failure;
    Outcome outcome;
    outcome.model = runAssimpHelper(TORVEX_HELPER, path.c_str(), testLimits, reply, failure);
    outcome.reason = failure.text();
    if (outcome.model) {
        EXPECT_FALSE(reply.read.model.indices.empty());
    } else {
        EXPECT_FALSE(outcome.reason.empty());
    }
    return outcome;
}

// A file cut short anywhere is refused, never taken for a smaller model.
TEST(CutFile, APlyCutAtAnyPointIsRefused) {
    ScratchDir folder("torvex-assimp-cut");
    for (const char* name : {"box.ply", "box-binary.ply"}) {
        const std::string whole = readFileBytes(fixture(name));
        ASSERT_FALSE(whole.empty());
        for (std::size_t cut = 0; cut + 1 < whole.size(); ++cut) {
            const Outcome outcome = readBytes(folder, name, whole.substr(0, cut));
            EXPECT_FALSE(outcome.model) << name << " cut at " << cut;
        }
    }
}

// Mutated copies of every fixture: each run ends with a reason or a model.
TEST(MutatedFile, EveryMutantEndsWithAReasonOrAModel) {
    ScratchDir folder("torvex-assimp-mutants");
    std::mt19937 random(14);
    int models = 0, reasons = 0;
    for (const char* name : {"box.ply", "box-binary.ply", "box.stl", "box.dae", "tower-zup.fbx"}) {
        const std::string whole = readFileBytes(fixture(name));
        const std::string extension = std::filesystem::path(name).extension().string();
        for (int mutant = 0; mutant < 300; ++mutant) {
            std::string bytes = whole;
            const int changes = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < changes; ++i) {
                const std::size_t at = random() % bytes.size();
                switch (random() % 3) {
                    case 0:
                        bytes[at] = static_cast<char>(random());
                        break;
                    case 1:
                        bytes.erase(at, 1 + random() % 16);
                        break;
                    default:
                        bytes.insert(at, bytes.substr(random() % bytes.size(), 1 + random() % 16));
                }
                if (bytes.empty()) bytes = "x";
            }
            const Outcome outcome = readBytes(folder, ("mutant" + extension).c_str(), bytes);
            (outcome.model ? models : reasons) += 1;
        }
    }
    RecordProperty("models", models);
    RecordProperty("reasons", reasons);
}

}  // namespace
