#pragma once

// The effect record a plug-in hands to the host, as far as the engine uses it: the
// audio entries, the channel counts, the flags and the initial delay (64-bit layout).

#include <cstdint>

extern "C" {

struct ZspEffect;

using ZspDispatcher = intptr_t (*)(ZspEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* pointer, float option);
using ZspProcess = void (*)(ZspEffect* effect, float** inputs, float** outputs, int32_t frames);
using ZspSetParameter = void (*)(ZspEffect* effect, int32_t index, float value);
using ZspGetParameter = float (*)(ZspEffect* effect, int32_t index);

// Flag bits of ZspEffect::flags.
enum : int32_t {
    ZspFlagHasEditor = 0x1,
    ZspFlagMultiInputSend = 0x8,
    ZspFlagReplacing = 0x10,
    ZspFlagChunks = 0x20,
    ZspFlagInstrument = 0x100,
};

// "ZspP", first character in the most significant byte.
constexpr int32_t ZspEffectMagic = ('Z' << 24) | ('s' << 16) | ('p' << 8) | 'P';

struct ZspEffect {
    int32_t magic;
    ZspDispatcher dispatcher;
    // Adds its output to what the output buffers hold.
    ZspProcess process;
    ZspSetParameter setParameter;
    ZspGetParameter getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    intptr_t reserved1;
    intptr_t reserved2;
    int32_t initialDelay;
    int32_t unused[5];
    void* object;
    void* user;
    int32_t uniqueId;
    int32_t version;
    // Replaces the output buffers; used instead of process when ZspFlagReplacing is set.
    ZspProcess processReplacing;
    char future[60];
};

}
