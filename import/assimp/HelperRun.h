// Running the importer's child process and taking its answer, whatever it does: a crash,
// an abort, a hang, exhausted memory or a garbled answer each become one reason line.
#pragma once

#include <cstdint>

#include "import/assimp/AssimpReply.h"

class LoadFailure;

struct HelperLimits {
    int memoryMb = 4096;  // address space the child may add to what it starts with
    int seconds = 30;     // wall-clock time for the whole read, answer included
    std::uint64_t replyBytes = std::uint64_t{1} << 30;  // the most the parent takes in
};

// Runs helper on model and waits for its answer within the limits. On failure reply is
// empty and failure says why.
bool runAssimpHelper(const char* helper, const char* model, const HelperLimits& limits,
                     AssimpReply& reply, LoadFailure& failure);
