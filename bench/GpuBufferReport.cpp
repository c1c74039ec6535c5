// Linked into the benchmarks' copy of the real program beside its first-frame report: with
// TORVEX_BENCH_BUFFERS set, it reports at the first frame how many bytes the driver holds in
// buffer objects, all of them and the index buffer of the bound vertex array, on the
// descriptor named by TORVEX_BENCH_REPORT_FD. The sizes are asked of the driver itself, so
// they are what the model costs on the GPU, whatever the program meant to upload.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/FunctionCast.h"
#include "probe/Probe.h"

namespace {

using IsBufferFunction = GLboolean (*)(unsigned int name);
using BindBufferFunction = void (*)(unsigned int target, unsigned int name);
using GetIntegerFunction = void (*)(unsigned int name, int* value);
using GetBufferParameterFunction = void (*)(unsigned int target, unsigned int name,
                                            long long* value);

constexpr unsigned int glCopyReadBuffer = 0x8F36;  // also the name of its binding
constexpr unsigned int glBufferSize = 0x8764;
constexpr unsigned int glElementArrayBufferBinding = 0x8895;

// The program makes a handful of buffers; names are handed out from 1.
constexpr unsigned int highestNameScanned = 4096;

template <typename Function>
Function entry(const char* name) {
    return functionCast<Function>(SDL_GL_GetProcAddress(name));
}

struct BufferBytes {
    long long all = 0;
    long long index = 0;  // the bound vertex array's index buffer
};

// Binds each buffer to the copy-read target, which no draw reads, and puts back what was
// bound there, so the frames after this one draw exactly as before.
bool measureBuffers(BufferBytes& bytes) {
    auto isBuffer = entry<IsBufferFunction>("glIsBuffer");
    auto bindBuffer = entry<BindBufferFunction>("glBindBuffer");
    auto getInteger = entry<GetIntegerFunction>("glGetIntegerv");
    auto getParameter = entry<GetBufferParameterFunction>("glGetBufferParameteri64v");
    if (!isBuffer || !bindBuffer || !getInteger || !getParameter) return false;

    int wasBound = 0, indexBuffer = 0;
    getInteger(glCopyReadBuffer, &wasBound);
    getInteger(glElementArrayBufferBinding, &indexBuffer);
    for (unsigned int name = 1; name <= highestNameScanned; ++name) {
        if (!isBuffer(name)) continue;
        long long size = 0;
        bindBuffer(glCopyReadBuffer, name);
        getParameter(glCopyReadBuffer, glBufferSize, &size);
        bytes.all += size;
        if (static_cast<int>(name) == indexBuffer) bytes.index = size;
    }
    bindBuffer(glCopyReadBuffer, static_cast<unsigned int>(wasBound));
    return true;
}

struct GpuBufferReport {
    GpuBufferReport() {
        const char* descriptor = std::getenv("TORVEX_BENCH_REPORT_FD");
        if (!descriptor || !std::getenv("TORVEX_BENCH_BUFFERS")) return;
        const int report = std::atoi(descriptor);
        probe::afterSwaps(1, [report] {
            BufferBytes bytes;
            if (!measureBuffers(bytes)) return;
            dprintf(report, "gpu_buffer_bytes %lld\ngpu_index_bytes %lld\n", bytes.all,
                    bytes.index);
        });
    }
};

const GpuBufferReport armed;

}  // namespace
