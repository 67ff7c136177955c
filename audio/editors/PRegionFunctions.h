#pragma once

// The audio functions that move between audio events, the regions of their
// clips and audio parts: an event's span stored as a region, events cut to
// the regions of their clip (also the result of a silence detection), the
// selected events of a track gathered into a new audio part, and audio parts
// dissolved back onto their track. Each makes one undoable batch.

#include <vector>

class MAudioEvent;
class MCommandBatch;
class MContext;
class MEvent;
class PAudioClip;
class PAudioEditRequest;

class PRegionFunctions {
public:
    static constexpr const char* regionNameFormat { "Region %d (From Event)" };
    static constexpr const char* createRegionsTitle { "Create Regions" };
    static constexpr const char* eventsFromRegionsTitle { "Events from Regions" };
    static constexpr const char* detectSilenceTitle { "Detect Silence" };
    static constexpr const char* eventsToPartTitle { "Audio Events to Part" };
    static constexpr const char* dissolvePartsTitle { "Dissolve Audio Parts" };
    static constexpr const char* usePartRegionsQuestion { "Create part using regions?" };
    // The attributes of the detection's result.
    static constexpr const char* detectedEventAttribute { "AudioEvent" };
    static constexpr const char* detectedRegionsAttribute { "ListRegions" };
    static constexpr const char* addAsEventsAttribute { "AddAsEvents" };
    static constexpr const char* addAsRegionsAttribute { "AddAsRegions" };
    // Events whose global starts and ends lie this close only touch.
    static constexpr double touchTolerance { 0.01 };
    static constexpr int sortedCapacity { 100 };

    explicit PRegionFunctions(const PAudioEditRequest& request) : request(request) { }

    // "Event as Region": each selected event's span becomes a region of its clip.
    bool eventAsRegion();
    // "Events from Regions": each selected event keeps only what its clip's regions cover.
    bool eventsFromRegions();
    // The detection's result ("Strip Silence", "Regions from Detect Silence",
    // "Events+Regions from Detect Silence"), read from the request's action.
    bool addDetectedRegions();
    // The same with the result's parts given; the regions are region markers in the clip's frames.
    bool addDetectedRegions(MAudioEvent* event, const std::vector<MEvent*>& regions, bool asEvents, bool asRegions);
    // "Events to Part": the selected events of the request's level go into a new audio part.
    bool eventsToPart();
    // "Dissolve Part": the events of the selected audio parts go back onto their tracks.
    bool dissolveParts();

    // Cuts the event to the regions (region markers in the clip's frames); see the source.
    bool splitAtRegions(MCommandBatch& batch, MEvent* event, const std::vector<MEvent*>& regions) const;

    // The region markers of the clip, in list order.
    static std::vector<MEvent*> regionsOf(PAudioClip* clip);

private:
    const PAudioEditRequest& request;
};
