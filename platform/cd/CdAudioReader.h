#pragma once

// Reads audio sectors of one disc in order, correcting read errors as it goes.
// A sector is 588 stereo frames of 16-bit samples in the machine's byte order.

#include <cstdint>

class CdAudioReader {
public:
    virtual ~CdAudioReader() = default;

    // The next read returns the sector at that address.
    virtual bool seek(std::int32_t sector) = 0;
    // The next sector, valid until the following read; null when it could not be read.
    virtual const std::int16_t* readSector() = 0;
};
