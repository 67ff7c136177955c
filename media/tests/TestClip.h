#pragma once

// Stands in for the audio clip: a medium with a frame count and a sample
// rate, and a cache record holding its frame count when it has one.

#include "media/PMediaDescriptor.h"
#include "media/PVideoClip.h"

class PAudioClip : public PMediaDescriptor {
    TARVEX_CLASS(PAudioClip)

    explicit PAudioClip(FPath* file = nullptr, std::int64_t frames = 0, double rate = 44100.0)
        : PMediaDescriptor(file), frames(frames), rate(rate) { }
    CmObject* clone() const override { return new PAudioClip(*this); }

    std::int64_t getFrameCount() const override { return frames; }
    double getSampleRate() const override { return rate; }
    bool hasEditHistory() const override { return editHistory; }
    // The descriptor's form, then the frame count and whether it was edited.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    bool writeCacheData(FArchive* archive) const override;
    bool readCacheData(FArchive* archive) override;

    std::int64_t frames { 0 };
    double rate { 44100.0 };
    bool editHistory { false };
    bool cacheRecord { false };
    std::int32_t cachedValue { -1 };
};
