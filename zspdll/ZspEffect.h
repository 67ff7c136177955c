#pragma once

// The effect record a plug-in hands to the host, as far as the engine uses it: the
// audio entries, the channel counts, the flags and the initial delay (64-bit layout).

#include <cstdint>

extern "C" {

struct ZspEffect;

using ZspDispatcher = std::intptr_t (*)(ZspEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                        void* pointer, float option);
using ZspProcess = void (*)(ZspEffect* effect, float** inputs, float** outputs, std::int32_t frames);
using ZspSetParameter = void (*)(ZspEffect* effect, std::int32_t index, float value);
using ZspGetParameter = float (*)(ZspEffect* effect, std::int32_t index);

// Flag bits of ZspEffect::flags.
enum : std::int32_t {
    ZspFlagHasEditor = 0x1,
    ZspFlagMultiInputSend = 0x8,
    ZspFlagReplacing = 0x10,
    ZspFlagChunks = 0x20,
    ZspFlagInstrument = 0x100,
};

// "ZspP", first character in the most significant byte.
constexpr std::int32_t ZspEffectMagic = ('Z' << 24) | ('s' << 16) | ('p' << 8) | 'P';

struct ZspEffect {
    std::int32_t magic;
    ZspDispatcher dispatcher;
    // Adds its output to what the output buffers hold.
    ZspProcess process;
    ZspSetParameter setParameter;
    ZspGetParameter getParameter;
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t numInputs;
    std::int32_t numOutputs;
    std::int32_t flags;
    std::intptr_t reserved1;
    std::intptr_t reserved2;
    std::int32_t initialDelay;
    std::int32_t unused[5];
    void* object;
    void* user;
    std::int32_t uniqueId;
    std::int32_t version;
    // Replaces the output buffers; used instead of process when ZspFlagReplacing is set.
    ZspProcess processReplacing;
    char future[60];
};
}
