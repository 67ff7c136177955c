#pragma once

// The header of a take's record file: written when the file is handed to the engine, which
// then writes its samples behind it, brought up to the length on disk now and then while
// the take grows and once more when it ends, so that the take reads as an ordinary audio
// file even when it was cut off.

#include <cstdint>
#include <ctime>

class ZSPRecordFile {
public:
    static constexpr std::int64_t noHeader { -1 };

    // The header of an AIFF, Wave or Broadcast Wave file (the device's record file types 0,
    // 1 and 2) for the format; answers where the samples begin, or noHeader for another type.
    static std::int64_t writeHeader(const char* path, int fileType, double rate, int bits, int channels);
    // The header's length becomes the whole frames written behind it; also while the engine
    // still writes them.
    static bool finish(const char* path);
    // A Broadcast Wave take's origination date and time become the local time of started
    // (seconds since the epoch), its length as finish makes it; false for another type.
    static bool stamp(const char* path, std::time_t started);
    // A readable audio file without one whole frame behind its header (a next take's file
    // that a killed run left); false for anything else.
    static bool holdsNoFrames(const char* path);
};
