#pragma once

// The header of a take's record file: written when the file is handed to the engine, which
// then writes its samples behind it, and completed with the take's length when the take
// ends, so that the take reads as an ordinary audio file.

#include <cstdint>

class ZSPRecordFile {
public:
    static constexpr std::int64_t noHeader { -1 };

    // The header of an AIFF, Wave or Broadcast Wave file (the device's record file types 0,
    // 1 and 2) for the format; answers where the samples begin, or noHeader for another type.
    static std::int64_t writeHeader(const char* path, int fileType, double rate, int bits, int channels);
    // The header's length becomes the whole frames written behind it.
    static bool finish(const char* path);
};
