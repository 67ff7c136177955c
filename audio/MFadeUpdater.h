#pragma once

// Renders one fade: the event's source frames from the fade's start,
// multiplied by the fade's curve, into the fade's new file (queued on the
// job thread) or at once into memory or a file of its own.

#include "audio/MFadeRenderJob.h"

class AudioCluster;
class MEvent;
class MFade;
class MInterpolator;
class PAudioClip;

class MFadeUpdater : public MFadeRenderJob {
    TARVEX_CLASS(MFadeUpdater)

    // Empty, as the class factory makes it.
    MFadeUpdater() : MFadeRenderJob(false) { }
    // Queued: the event's clip and source, a clone of the fade's curve, start
    // and length in frames at the project's rate (a fade-out two frames more).
    MFadeUpdater(MFade* fade, MEvent* event);
    // At once: the fade's own curve over length frames of the source from start.
    MFadeUpdater(MFade* fade, MInterpolator* curve, AudioStream* source, std::int64_t start, std::int64_t length);
    ~MFadeUpdater() override;

    // A curve, a source and frames to render.
    bool isValid() const override;
    bool createOutputFile() override;
    void takeOver() override;

    MFade* getFade() const { return fade.get(); }
    MEvent* getEvent() const { return event.get(); }
    std::int64_t getStart() const { return start; }

protected:
    bool render() override;
    AudioStream* makeMemoryOutput() override;
    AudioFile* makeTemporaryFile() override;
    void leaveJobList() override;

private:
    FSharedHolder<MFade> fade;
    FSharedHolder<PAudioClip> clip;
    FSharedHolder<AudioStream> source;
    FSharedHolder<MEvent> event;
    FSharedHolder<MInterpolator> curve;
    FSharedHolder<MEvent> parent;
    std::int64_t start { 0 };
    bool inList { false };
};
