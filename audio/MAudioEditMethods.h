#pragma once

// The edit rules of the events inside audio parts and audio tracks: how far
// an audio event may be sized or slipped within its clip, snapping to zero
// crossings, which dropped objects a part or track takes, how a dropped clip
// or region becomes an event, and how copies into another project take their
// clips into that project's pool. Two kinds, each one program-wide instance:
// the part kind takes no parts and makes none.

#include "engine/MEventEditHandler.h"

#include <cstdint>

class MAudioEvent;
class AiffRexData;
class MRoot;
class PAudioClip;
class PRegionClip;
class UValue;

class MAudioEditMethods : public MEventEditHandler {
public:
    enum class Kind { part, track };

    // Clips with this many channels or more are refused by tracks.
    static constexpr int trackChannelLimit { 3 };
    // Event flag: an event's end is not bounded by its clip.
    static constexpr std::uint16_t unboundedEndFlag { 0x1000 };
    // Slice positions count 960ths of a quarter note; the musical domain 480ths.
    static constexpr double slicePositionToTicks { 480.0 * 0.0010416666666666667 };

    explicit MAudioEditMethods(Kind kind) : kind(kind) { }

    static MAudioEditMethods& partKind();
    static MAudioEditMethods& trackKind();

    // The program-wide switch "Adjust Events when Framecount is Modified" (on).
    static bool adjustsEventsToFrameCount() { return adjustEvents; }
    static void setAdjustsEventsToFrameCount(bool on) { adjustEvents = on; }

    // The audio preferences of the track kind's start-up hook, on the page
    // "Audio": the frame-count switch and the cycle record mode, stored in
    // the defaults section "Audio". None without a preference manager.
    static constexpr const char* preferencesHookName { "MAudioTrackEditMethods" };
    static constexpr const char* preferenceSection { "Audio" };
    static constexpr const char* adjustEventsKey { "Adjust Events when Framecount is Modified" };
    static constexpr const char* cycleRecordKey { "Cycle Record" };
    static constexpr std::int32_t cycleRecordId { 1 };
    static bool registerPreferences();
    // Flag 0 loads the cycle record mode into the value, 1 sets the mode.
    static void applyCycleRecordPreference(UValue* value, int flag);

    // argument: content mode (the content stays while an edge moves).
    bool getSizeLimits(MContext* context, MEvent* event, int argument, double& minimumStart, double& maximumStart,
                       double& minimumEnd, double& maximumEnd) override;
    // How far an audio event's content may slip: 0 .. the clip's length less the event's.
    bool getOffsetLimits(MContext* context, MEvent* event, double& minimum, double& maximum) override;
    bool adjustTime(MContext* context, MEvent* event, double& time) override;
    bool canAccept(MContext* context, MEvent* event, CmObject* object) override;
    // A dropped clip or region as a new audio event, or null.
    MEvent* placeEvent(MContext* context, CmObject* object, double time) override;
    // The argument is the destination's project root: copies of events take
    // their clips into its pool.
    bool duplicateAll(CmObject* argument, const std::vector<MEvent*>& source, MEventList& target, int mode) override;
    // Tracks only: a new audio part named after the track.
    MEvent* getDefaultKind(MContext* context) override;

    bool accepts(CmObject* object) const;
    bool acceptsInPart(CmObject* object) const;
    // The clip as the root's pool holds it (imported when it belongs to
    // another pool or none); null when it cannot be brought in.
    static PAudioClip* importClip(MRoot* root, PAudioClip* clip);
    // The slices of a REX clip (its source file's "RexAttribute"), or null.
    static AiffRexData* rexSlicesOf(PAudioClip* clip);

private:
    static PAudioClip* clipOf(CmObject* object);
    static bool isInTrash(PAudioClip* clip);
    bool snapEvent(MContext* context, MAudioEvent* event, double& time);
    bool snapInPart(MContext* context, MEvent* part, double& time);
    bool relink(MRoot* root, MEvent* copy, MEventList& target);
    static void linkCrossFades(const std::vector<MEvent*>& source, MEventList& target);
    MEvent* placeRegion(MContext* context, PRegionClip* region, PAudioClip* clip, double time);
    MEvent* placeSlices(MContext* context, PAudioClip* clip, const AiffRexData& slices, double time);
    void placeSlice(const MContext& inner, MEvent* part, MAudioEvent* event, double position, double startTicks);

    static inline bool adjustEvents { true };
    Kind kind { Kind::track };
};
