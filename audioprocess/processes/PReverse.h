#pragma once

// "Reverse": writes the range backwards in time, in chunks read from its end.

#include "audioprocess/PAudioProcess.h"

class PReverse : public PAudioProcess {
    TARVEX_CLASS(PReverse)

    static constexpr const char* hookName { "PReverse" };
    static constexpr const char* componentName { "Reverse" };
    static constexpr int chunkFrames { 8192 };

    PReverse();
    PReverse(const PReverse& other) = default;

    CmObject* clone() const override { return new PReverse(*this); }
    bool processRange(AudioAccessor* reader, AudioAccessor* writer) override;

    static bool startUp();

protected:
    // Reads n frames from the frame on; the frames read.
    virtual std::int64_t readChunk(AudioAccessor* reader, std::int64_t from, std::int64_t n, float* buffer);
};
