#pragma once

// Joins two overlapping audio events: the left event (which holds the
// crossfade) fades out while the right event fades in over their overlap.
// Rendered, like a fade, into a file that plays in place of the overlap.

#include "collect/FShared.h"
#include "collect/FSharedHolder.h"

#include <cstdint>
#include <vector>

class AudioFile;
class AudioStream;
class MContext;
class MCrossFadeUpdater;
class MEvent;
class MInterpolator;
class PPool;

class MCrossFade : public FShared {
    TARVEX_CLASS(MCrossFade)

    static constexpr const char* defaultsSection { "Crossfade Settings" };
    static constexpr const char* leftCurveKey { "Left Curve" };
    static constexpr const char* rightCurveKey { "Right Curve" };
    static constexpr const char* lengthKey { "Length" };
    static constexpr double defaultLength { 0.03 };
    static constexpr const char* rightEventClass { "MAudioEvent" };
    static constexpr double changeTolerance { 1e-10 };
    // The flag bits only the stored form carries.
    static constexpr int storedFlagsShift { 4 };

    // No curves, no right event, as the class factory makes it.
    MCrossFade() = default;
    // Retains the right event; the curves from the defaults.
    explicit MCrossFade(MEvent* rightEvent);
    // The right event, flags and last values; clones of the curves; the same file, not this crossfade's own.
    MCrossFade(const MCrossFade& other);
    MCrossFade& operator=(const MCrossFade&) = delete;
    ~MCrossFade() override;

    CmObject* clone() const override { return new MCrossFade(*this); }
    // Both curves, the right event, the upper flag bits, the file's frame count and path.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    void setRightEvent(MEvent* event);
    MEvent* getRightEvent() const { return rightEvent.get(); }
    // In the context's global time: the overlap of the right event's left event
    // and the right event; where the crossfade begins in the left event's
    // content; the right event's offset.
    double getLength(const MContext* context) const;
    double getStart(const MContext* context) const;
    double getRightOffset(const MContext* context) const;
    // False without a current curve; takes the new one over.
    bool setLeftCurve(MInterpolator* curve);
    bool setRightCurve(MInterpolator* curve);
    MInterpolator* getLeftCurve() const { return leftCurve.get(); }
    MInterpolator* getRightCurve() const { return rightCurve.get(); }
    void updatePositions(const MContext* context);
    void invalidate();
    bool isMarkedForRender() const;
    std::uint32_t getFlags() const { return flags; }

    AudioFile* getFadeFile() const;
    void setFadeFile(AudioFile* file);
    // Through the pool's path mappers: a mapped file of the same frame count takes the file's place.
    bool relocateFile(const PPool* pool);
    // Renders for the left event when something changed (under the fade lock).
    void render(MEvent* leftEvent, const MContext* context);
    bool isRenderPending() const;
    void cancelRenders();
    void addJob(MCrossFadeUpdater* job);
    void removeJob(MCrossFadeUpdater* job);
    // Has the update checker look at the right event's project.
    void queueRender();

    // Defaults (new references where curves are answered).
    static void getDefaultCurves(MInterpolator*& left, MInterpolator*& right);
    static void storeDefaultCurves(const MInterpolator* left, const MInterpolator* right);
    static double getDefaultLength();
    static bool setDefaultLength(double seconds);

    // Renders at once; both curves or neither (then the defaults). The two
    // sides are weighted by their own gains. A new reference, or null.
    static AudioStream* renderCrossFadeNow(const MInterpolator* leftCurve, AudioStream* leftSource,
                                           std::int64_t leftStart, const MInterpolator* rightCurve,
                                           AudioStream* rightSource, std::int64_t rightStart, std::int64_t length,
                                           bool inMemory, float leftGain, float rightGain);

private:
    void announceEvents(MEvent* leftEvent, bool mark);

    FSharedHolder<MInterpolator> leftCurve;
    FSharedHolder<MInterpolator> rightCurve;
    FSharedHolder<MEvent> rightEvent;
    AudioFile* fadeFile { nullptr };  // retained
    std::uint32_t flags { 0 };
    double lastLength { 0.0 };
    double lastRightOffset { 0.0 };
    double lastStart { 0.0 };
    std::vector<MCrossFadeUpdater*> jobs;  // not owned; under the fade lock
};
