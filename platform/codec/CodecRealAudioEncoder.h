#pragma once

// The RealAudio 5 encoder library the program carries itself: one coding, "RealAudio 1.0
// (14.4K)" for 8 kHz mono 16-bit input, written as a RealMedia file with the job's title,
// author and copyright. Its entry points follow the encoder library's interface.

#include "platform/codec/RealAudioEncoderLibrary.h"

class CodecRealAudioEncoder {
public:
    static constexpr const char* codingName { "RealAudio 1.0 (14.4K)" };
    static constexpr int codingRate { 8000 };
    static constexpr int codingChannels { 1 };
    static constexpr int codingBits { 16 };

    // The entry point of an ordinal; null for one the library does not have.
    static void* resolve(int ordinal);
};
