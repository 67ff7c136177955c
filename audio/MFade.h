#pragma once

// A gain curve over the first (fade-in) or last (fade-out) frames of an audio
// event's range in its clip, rendered into a fade file that plays in place
// of those frames. The kinds say where in the clip the fade lies and what
// their default curve is.

#include "collect/FShared.h"
#include "collect/FSharedHolder.h"

#include <cstdint>
#include <vector>

class AudioFile;
class AudioStream;
class FLock;
class MEvent;
class MFadeUpdater;
class MInterpolator;
class PPool;

class MFade : public FShared {
    TARVEX_CLASS(MFade)

    static constexpr const char* defaultCurveKey { "Default Curve" };
    static constexpr const char* fadeInSection { "Fade In Settings" };
    static constexpr const char* fadeOutSection { "Fade Out Settings" };
    // Shorter fades are no fades.
    static constexpr double minimumLength { 0.5 };
    static constexpr double startTolerance { 1e-10 };

    // Takes the curve over; no file.
    explicit MFade(MInterpolator* curve = nullptr);
    // The last start, clones of both curves, the same file (not this fade's own); no render marks, no jobs.
    MFade(const MFade& other);
    MFade& operator=(const MFade&) = delete;
    // An own file is deleted from disk once its object goes.
    ~MFade() override;

    // The curve, then the file's frame count and path.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // The kind.
    // A new default curve over 0 … length and 0 … 1.
    virtual MInterpolator* makeDefaultCurve(double length) const = 0;
    // Frames of the clip where the fade begins for the event.
    virtual double getStart(const MEvent* event) const = 0;
    virtual const char* getFilePrefix() const = 0;
    // Frames the file holds beyond the fade length.
    virtual std::int64_t getExtraFrames() const { return 0; }

    // The end of the curve's x range; 0 without curve.
    double getLength() const;
    void setLength(double length);
    // False without a current curve; takes the new one over.
    bool setCurve(MInterpolator* newCurve);
    MInterpolator* getCurve() const { return curve.get(); }
    MInterpolator* getSpareCurve() const { return spareCurve.get(); }
    void setOwnerEvent(const MEvent* event);
    void invalidate();
    bool isMarkedForRender() const;
    std::uint32_t getFlags() const { return flags; }
    double getLastStart() const { return lastStart; }

    // Null without curve or while the stored file is missing.
    AudioFile* getFadeFile() const;
    // An own old file is queued for deletion; the new one is retained.
    void setFadeFile(AudioFile* file);
    // Through the pool's path mappers: a mapped file of the same frame count takes the file's place.
    bool relocateFile(const PPool* pool);
    // Renders the fade for the event when it must (under the fade lock).
    void render(MEvent* event);

    // Render jobs, under the fade lock.
    bool isRenderPending() const;
    void cancelRenders();
    void addJob(MFadeUpdater* job);
    void removeJob(MFadeUpdater* job);
    // The one lock of every fade's and crossfade's job list.
    static FLock& getFadeLock();

    // Default curves of the defaults store (new references).
    static MInterpolator* getDefaultFadeInCurve();
    static MInterpolator* getDefaultFadeOutCurve();
    static void storeDefaultFadeInCurve(const MInterpolator* curve);
    static void storeDefaultFadeOutCurve(const MInterpolator* curve);

    // Renders at once: the curve cloned (else the kind's default) over length
    // frames of the source from start. A new reference, or null.
    static AudioStream* renderFadeInNow(const MInterpolator* curve, AudioStream* source, std::int64_t start,
                                        std::int64_t length, bool inMemory);
    static AudioStream* renderFadeOutNow(const MInterpolator* curve, AudioStream* source, std::int64_t start,
                                         std::int64_t length, bool inMemory);

protected:
    static AudioStream* renderNow(MFade* fade, AudioStream* source, std::int64_t start, std::int64_t length,
                                  bool inMemory);

private:
    void fitCurve(double length);
    void announceEvent(MEvent* event, bool mark);

    FSharedHolder<MInterpolator> curve;
    FSharedHolder<MInterpolator> spareCurve;
    AudioFile* fadeFile { nullptr };  // retained
    std::uint32_t flags { 0 };
    double lastStart { 0.0 };
    std::vector<MFadeUpdater*> jobs;  // not owned; under the fade lock
};
