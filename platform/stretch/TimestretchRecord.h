#pragma once

// The call record of the built-in stretcher library: the caller fills it, keeps
// it at one address from "NewTimestretch" to "DeleteTimestretch", and the library
// knows its stretcher by that address and hands its output to the record's
// callback with the same record. Machine byte order, 64-bit pointers.

#include <cstddef>
#include <cstdint>

struct TimestretchRecord;

// Answers 0 when the frames were taken, -1 when not.
using TimestretchOutput = std::int32_t (*)(TimestretchRecord* record, float* const* planes, std::int32_t frames);

struct TimestretchRecord {
    static constexpr std::int32_t timeMode { 4 };
    static constexpr std::int32_t envelopeMode { 5 };

    TimestretchOutput output { nullptr };
    std::int32_t channels { 0 };
    std::int32_t reserved0 { 0 };
    double sampleRate { 44100.0 };
    std::int64_t frames { 0 };  // of the work range
    std::int32_t mode { timeMode };
    float timeFactor { 1.0f };  // read again at every block
    float pitchFactor { 1.0f };  // read again at every block
    float quality { 0.0f };  // 0.0, 1.0 or 2.0
    float pitchProcess { 0.0f };  // 1.0 for the pitch process
    float accuracy { 0.0f };  // -5.0..5.0
    float formant { 0.0f };  // 1.0 keeps the formants
    float gain { 1.0f };  // applied to the output
    std::int32_t reserved1[3] {};
    std::int32_t unset { 0 };
    std::int32_t reserved2[2] {};
    void* sink { nullptr };  // the caller's, for its callback
};

static_assert(offsetof(TimestretchRecord, output) == 0x00);
static_assert(offsetof(TimestretchRecord, channels) == 0x08);
static_assert(offsetof(TimestretchRecord, sampleRate) == 0x10);
static_assert(offsetof(TimestretchRecord, frames) == 0x18);
static_assert(offsetof(TimestretchRecord, mode) == 0x20);
static_assert(offsetof(TimestretchRecord, timeFactor) == 0x24);
static_assert(offsetof(TimestretchRecord, pitchFactor) == 0x28);
static_assert(offsetof(TimestretchRecord, quality) == 0x2c);
static_assert(offsetof(TimestretchRecord, pitchProcess) == 0x30);
static_assert(offsetof(TimestretchRecord, accuracy) == 0x34);
static_assert(offsetof(TimestretchRecord, formant) == 0x38);
static_assert(offsetof(TimestretchRecord, gain) == 0x3c);
static_assert(offsetof(TimestretchRecord, reserved1) == 0x40);
static_assert(offsetof(TimestretchRecord, unset) == 0x4c);
static_assert(offsetof(TimestretchRecord, reserved2) == 0x50);
static_assert(offsetof(TimestretchRecord, sink) == 0x58);
static_assert(sizeof(TimestretchRecord) == 0x60);

// The library's three entry points, C calling convention; 0 answers success.
extern "C" {
std::int32_t NewTimestretch(TimestretchRecord* record);
std::int32_t ProcessTimestretch(TimestretchRecord* record, float* const* planes, std::int32_t frames,
                                std::int32_t* scratch);
std::int32_t DeleteTimestretch(TimestretchRecord* record);
}
