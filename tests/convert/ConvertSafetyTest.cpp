// The converter pointed at anything: an OUTPUT that is the INPUT, a FIFO or a folder is
// refused with nothing changed; a link is written through; an existing OUTPUT keeps its
// permissions; a signal mid-way leaves no temporary, and neither does a write past the file
// size limit; --up stands a model up; the first texture lands beside OUTPUT; a file cut
// short is refused.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "import/own/ModelFile.h"
#include "platform/LoadFailure.h"
#include "tests/convert/ConverterRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDir.h"

// POSIX leaves this declaration to the program. The signal test hands it to posix_spawn, so that
// the converter it starts gets this process's environment.
extern char** environ;

namespace {

using testing_support::caseName;
using testing_support::PrintTo;

std::filesystem::path importFixture(const char* name) {
    return std::filesystem::path(TORVEX_SOURCE_DIR) / "tests/import/fixtures" / name;
}

// One way for OUTPUT to be unusable. The reason must be the exact text the converter prints after
// OUTPUT's path, without the line break. The maker is a plain function pointer, so the lambdas
// below cannot capture and get all they need from the two arguments.
struct Hazard {
    const char* name;
    const char* reason;
    // Makes the OUTPUT in folder for the input at input; returns OUTPUT's path.
    std::filesystem::path (*make)(const std::filesystem::path& folder,
                                  const std::filesystem::path& input);
};

class ConvertHazard : public testing::TestWithParam<Hazard> {};

// The hazard is made before the names are listed, so it belongs to the expected contents: a hazard
// that was removed shows up as well as a temporary left behind. Names alone would miss an input
// overwritten in place, hence the separate comparison of its bytes.
TEST_P(ConvertHazard, IsRefusedWithNothingChanged) {
    const Hazard& c = GetParam();
    ScratchDir folder("torvex-convert-hazard");
    const std::filesystem::path input = folder.path() / "cube.obj";
    std::filesystem::copy_file(fixture("cube.obj"), input);
    const std::string before = readFileBytes(input);
    const std::filesystem::path output = c.make(folder.path(), input);
    const std::set<std::string> names = namesIn(folder.path());

    const ConverterRun run = runConverter({input.string(), output.string()});
    EXPECT_EQ(run.exitCode, 1);
    // The whole error output is compared, so a second line fails too. The path is the one given on
    // the command line, not what a link resolves to.
    EXPECT_EQ(run.err, "torvex-convert: " + output.string() + ": " + c.reason + "\n");
    EXPECT_EQ(readFileBytes(input), before);
    EXPECT_EQ(namesIn(folder.path()), names);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ConvertHazard,
    testing::Values(Hazard{"TheInputItself", "is the input file itself",
                           [](const std::filesystem::path&, const std::filesystem::path& input) {
                               return input;
                           }},
                    Hazard{"AHardLinkToTheInput", "is the input file itself",
                           [](const std::filesystem::path& folder,
                              const std::filesystem::path& input) {
                               // A hard link has a path of its own and nothing to resolve, so
                               // comparing paths, even resolved ones, would not recognise the
                               // input; the identity of the file itself has to be compared.
                               std::filesystem::create_hard_link(input, folder / "same.txt");
                               return folder / "same.txt";
                           }},
                    Hazard{"ALinkToTheInput", "is the input file itself",
                           [](const std::filesystem::path& folder, const std::filesystem::path&) {
                               // The target is relative and is resolved from the link's own
                               // folder, so it reaches the copied cube.obj.
                               std::filesystem::create_symlink("cube.obj", folder / "link.txt");
                               return folder / "link.txt";
                           }},
                    Hazard{"AFifo", "not a regular file",
                           [](const std::filesystem::path& folder, const std::filesystem::path&) {
                               ::mkfifo((folder / "pipe.txt").c_str(), 0600);
                               // Nothing ever reads this pipe, so a plain blocking open for
                               // writing would wait without end instead of reporting an error.
                               return folder / "pipe.txt";
                           }},
                    Hazard{"AFolder", "not a regular file",
                           [](const std::filesystem::path& folder, const std::filesystem::path&) {
                               std::filesystem::create_directory(folder / "out.txt");
                               return folder / "out.txt";
                           }}),
    caseName);

TEST(ConvertThroughLink, WritesTheLinksTargetAndKeepsTheLinkAndThePermissions) {
    ScratchDir folder("torvex-convert-link");
    const std::filesystem::path target = folder.path() / "real.txt";
    ASSERT_TRUE(writeFileBytes(target, "earlier output\n"));
    // chmod is not subject to the umask, so the mode is exactly 0640. A file created afresh under
    // the common umask 022 would be 0644, which tells a replaced file from one that kept its
    // permissions.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    std::filesystem::create_symlink("real.txt", folder.path() / "cube.txt");

    const ConverterRun run =
        runConverter({fixture("cube.obj").string(), (folder.path() / "cube.txt").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "cube.txt"));
    // Searching backwards from position 0 can match only at 0, so this is a test for a prefix. The
    // cube's 12 triangles are written with three corners each, giving 36.
    EXPECT_EQ(readFileBytes(target).rfind("Vertex Count: 36\n", 0), 0u);
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"cube.txt", "real.txt"}));
}

// An ASSERT cannot be used in a function that returns a value, so a failed read is recorded with
// EXPECT and the caller still receives whatever the reader left in the model.
ModelData readMesh(const std::filesystem::path& path) {
    ModelData model;
    LoadFailure failure;
    EXPECT_TRUE(loadModelFile(path.c_str(), model, &failure)) << failure.text();
    return model;
}

TEST(ConvertUp, AZUpTowerStandsAlongYWithUpPlusZ) {
    ScratchDir folder("torvex-convert-up");
    const std::filesystem::path output = folder.path() / "tower.txt";
    // Axes count 0 for x, 1 for y, 2 for z. Without the option the tower stays tall along z; both
    // signs lay that height along y, and extents come out alike whichever end is up.
    for (const auto& [option, tallAxis] :
         {std::pair<const char*, int>{nullptr, 2}, {"--up=+z", 1}, {"--up=-z", 1}}) {
        SCOPED_TRACE(option == nullptr ? "no --up" : option);
        std::vector<std::string> arguments{importFixture("tower-zup.stl").string(),
                                           output.string()};
        if (option != nullptr) arguments.push_back(option);
        const ConverterRun run = runConverter(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const ModelData model = readMesh(output);
        // The bounds start far beyond any fitted coordinate and the wrong way round, so the first
        // vertex replaces all six.
        float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
        for (int i = 0; i < model.vertexCount; ++i) {
            const float p[3] = {model.vertices[i].x, model.vertices[i].y, model.vertices[i].z};
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], p[a]);
                high[a] = std::max(high[a], p[a]);
            }
        }
        for (int a = 0; a < 3; ++a) {
            // Fitting makes the largest extent 2, and the tower is four times as tall as it is
            // wide, which leaves 0.5 on the other two axes.
            EXPECT_FLOAT_EQ(high[a] - low[a], a == tallAxis ? 2.0f : 0.5f) << "axis " << a;
        }
    }
    // The sign is required: a bare z is rejected with exit code 2, where a refused file gives 1.
    EXPECT_EQ(
        runConverter({importFixture("tower-zup.stl").string(), output.string(), "--up=z"}).exitCode,
        2);
}

TEST(ConvertTexture, TheFirstTextureIsWrittenBesideTheOutputAsATga) {
    ScratchDir folder("torvex-convert-texture");
    const std::filesystem::path output = folder.path() / "box.txt";
    const ConverterRun run = runConverter({importFixture("box.dae").string(), output.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string tga = readFileBytes(folder.path() / "box.tga");
    // An 18-byte header and 3 x 2 pixels of 4 bytes make 42 bytes. It is an ASSERT because the
    // lines below index into the header.
    ASSERT_EQ(tga.size(), 18u + 3 * 2 * 4);
    EXPECT_EQ(tga[2], 2);    // uncompressed true colour
    EXPECT_EQ(tga[12], 3);   // width
    EXPECT_EQ(tga[14], 2);   // height
    EXPECT_EQ(tga[16], 32);  // bits per pixel
}

TEST(ConvertCutFile, APlyCutShortIsRefused) {
    ScratchDir folder("torvex-convert-cut");
    const std::string whole = readFileBytes(importFixture("box-binary.ply"));
    const std::filesystem::path input = folder.path() / "cut.ply";
    const std::filesystem::path output = folder.path() / "out.txt";
    // The first cut ends inside the header, as the opening two lines of a binary PLY are already
    // longer than 20 bytes; the last one loses a single byte of the data.
    for (const std::size_t cut : {std::size_t{20}, std::size_t{100}, whole.size() - 1}) {
        ASSERT_TRUE(writeFileBytes(input, whole.substr(0, cut)));
        const ConverterRun run = runConverter({input.string(), output.string()});
        EXPECT_EQ(run.exitCode, 1) << "cut at " << cut;
        EXPECT_NE(run.err.find("cut short"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

// A PLY big enough that writing its mesh text takes a while: a grid of triangles.
std::string bigPly(int side) {
    // Both counts must agree with the loops below. A side of 400 gives 160000 vertices and 2 x 399
    // x 399 = 318402 triangles.
    std::string header = "ply\nformat binary_little_endian 1.0\nelement vertex " +
                         std::to_string(side * side) +
                         "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
                         std::to_string(2 * (side - 1) * (side - 1)) +
                         "\nproperty list uchar int vertex_indices\nend_header\n";
    std::string body;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float p[3] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
            // Floats go in as they lie in memory, which matches the header's format on a
            // little-endian machine.
            body.append(reinterpret_cast<const char*>(p), sizeof p);
        }
    }
    for (int y = 0; y + 1 < side; ++y) {
        for (int x = 0; x + 1 < side; ++x) {
            // The corners of one grid cell: for side 400, x 1 and y 2 they are 801, 802, 1201 and
            // 1202. Both triangles share the diagonal a to d and wind the same way.
            const int a = y * side + x, b = a + 1, c = a + side, d = c + 1;
            const int triangles[2][3] = {{a, b, d}, {a, d, c}};
            for (const int(&t)[3] : triangles) {
                // Each face is a count byte and three 4-byte indices, 13 bytes with no padding.
                body.push_back(3);
                body.append(reinterpret_cast<const char*>(t), sizeof t);
            }
        }
    }
    return header + body;
}

TEST(ConvertSignal, ATerminatedConversionLeavesNoTemporaryBehind) {
    ScratchDir folder("torvex-convert-signal");
    const std::filesystem::path input = folder.path() / "grid.ply";
    ASSERT_TRUE(writeFileBytes(input, bigPly(400)));
    const std::filesystem::path output = folder.path() / "out.txt";
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        std::vector<std::string> words{TORVEX_CONVERT_TOOL, input.string(), output.string()};
        // These pointers reach into the strings of words, which must stay alive and unchanged
        // until the spawn; the list has to end in a null.
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        // Spawned directly because the test needs the process id while the conversion is still
        // running.
        ASSERT_EQ(::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        // Signalled as soon as its temporary appears (or once it is done, if it is quicker).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool seen = false;
        int status = 0;
        // With WNOHANG, 0 means still running. Any other result ends the loop, and a finished
        // child has then been reaped, with its status stored.
        while (!seen && ::waitpid(child, &status, WNOHANG) == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            for (const std::string& name : namesIn(folder.path())) {
                if (name.rfind(".out.txt.", 0) == 0) seen = true;
            }
        }
        // Seeing the temporary ends the loop before another waitpid, so the child is not yet
        // reaped and its id cannot have passed to another process.
        if (seen) {
            ::kill(child, signal);
            ::waitpid(child, &status, 0);
            // The process must die of the signal itself; cleaning up and then exiting with a code
            // would not pass.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        }
        for (const std::string& name : namesIn(folder.path())) {
            EXPECT_NE(name.rfind(".out.txt.", 0), 0u) << "left behind: " << name;
        }
        // A conversion that finished first leaves its output, which is cleared so that the next
        // signal starts from the same folder.
        std::filesystem::remove(output);
    }
}

// Under `ulimit -f` a write past the limit is a failure like a full disk: said in one line,
// exit 1, nothing left behind; not the end of the process by SIGXFSZ with its temporary in
// the folder. The cube's text fails where the file is finished; the grid's is larger than
// one block, so its write fails while rows are still being made.
TEST(ConvertFileSizeLimit, AWritePastTheLimitIsRefusedWithNoTemporaryLeft) {
    // In bytes, and below even the cube's text: 36 lines of eight numbers take at least 16 bytes
    // each, 576 in all. Only the converter is given it, so the test can write its much larger
    // grid.
    constexpr std::uint64_t limit = 512;
    ScratchDir folder("torvex-convert-size-limit");
    const std::filesystem::path grid = folder.path() / "grid.ply";
    ASSERT_TRUE(writeFileBytes(grid, bigPly(200)));
    for (const std::filesystem::path& input : {fixture("cube.obj"), grid}) {
        SCOPED_TRACE(input.filename().string());
        const std::filesystem::path output = folder.path() / "out.txt";
        const ConverterRun run = runConverter({input.string(), output.string()}, limit);
        EXPECT_EQ(run.exitCode, 1);
        // The ending is the system's text for EFBIG, an error that write can return only when
        // SIGXFSZ does not end the process first.
        EXPECT_EQ(run.err,
                  "torvex-convert: " + output.string() + ": cannot write: File too large\n");
        // The cube is read from outside this folder, so the grid is the one name allowed: neither
        // an output nor a temporary may remain.
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"grid.ply"});
    }
}

}  // namespace
