#pragma once

// What a track's audio input offers the engine driver while a take is written: the
// record trigger once it is known, and every written block (float samples, interleaved
// for a stereo pair) with the record file it went into. Both run on the engine's
// thread and must not wait long.

class FStream;

class PRecordImageBuilder {
public:
    virtual ~PRecordImageBuilder() = default;

    // The song time at which the record file begins, in seconds; false when no take listens.
    virtual bool setRecordTrigger(double seconds) = 0;
    // False when nothing was taken from the block.
    virtual bool onRecordedBlock(const float* samples, int frames, FStream* file) = 0;
};
