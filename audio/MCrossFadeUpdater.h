#pragma once

// Renders one crossfade: the left source under the left curve plus the right
// source under the right curve, each side at its own gain, into a 32-bit
// float file one frame longer than the overlap.

#include "audio/MFadeRenderJob.h"

class MContext;
class MCrossFade;
class MEvent;
class MInterpolator;
class PAudioClip;

class MCrossFadeUpdater : public MFadeRenderJob {
    TARVEX_CLASS(MCrossFadeUpdater)

    // One side of the crossfade: where its frames come from, its curve, the
    // frame it begins at and its gain. The curve and source are retained.
    struct Side {
        AudioStream* source { nullptr };
        MInterpolator* curve { nullptr };
        std::int64_t start { 0 };
        float gain { 1.0f };
    };

    // Empty, as the class factory makes it.
    MCrossFadeUpdater() : MFadeRenderJob(false) { }
    // Queued: both events' clips and sources, clones of the curves over the
    // length in frames at the project's rate; each side at its event's volume.
    MCrossFadeUpdater(MCrossFade* crossFade, MEvent* leftEvent, const MContext* context);
    // At once.
    MCrossFadeUpdater(const Side& left, const Side& right, std::int64_t length);
    ~MCrossFadeUpdater() override;

    // Both curves, both sources and frames to render.
    bool isValid() const override;
    bool createOutputFile() override;
    void takeOver() override;

    MCrossFade* getCrossFade() const { return crossFade.get(); }
    std::int64_t getLeftStart() const { return left.start; }
    std::int64_t getRightStart() const { return right.start; }
    float getLeftGain() const { return left.gain; }
    float getRightGain() const { return right.gain; }

protected:
    bool render() override;
    AudioStream* makeMemoryOutput() override;
    AudioFile* makeTemporaryFile() override;
    void leaveJobList() override;

private:
    struct HeldSide {
        FSharedHolder<AudioStream> source;
        FSharedHolder<MInterpolator> curve;
        std::int64_t start { 0 };
        float gain { 1.0f };
    };
    void hold(HeldSide& side, const Side& given);

    FSharedHolder<MCrossFade> crossFade;
    FSharedHolder<MEvent> leftEvent;
    FSharedHolder<MEvent> rightEvent;
    FSharedHolder<PAudioClip> leftClip;
    FSharedHolder<PAudioClip> rightClip;
    FSharedHolder<MEvent> parent;
    HeldSide left;
    HeldSide right;
    bool inList { false };
};
