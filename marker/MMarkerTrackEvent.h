#pragma once

// The marker track: the track event whose node holds a project's markers and
// its two locator events. It accepts markers only, makes sure both locator
// events exist, and keeps every marker at its absolute time when its time
// domain changes.

#include "engine/MTrackEvent.h"

#include <cstdint>

class PMarkerDevice;

class MMarkerTrackEvent : public MTrackEvent {
    TARVEX_CLASS(MMarkerTrackEvent)

    static constexpr const char* trackKindName { "Marker" };
    static constexpr std::int32_t unlimitedInstances { 2147483647 };

    // The start-up hook "MMarkerTrackEvent": the "Marker" track kind joins the
    // component registry's track types.
    static bool registerTrackKind();
    // The registry's factory: a new marker track without a device in a root, null for anything else.
    static CmObject* createForRoot(CmObject* argument);

    MMarkerTrackEvent();
    // A track and a list node named name for the root; with a device, both
    // locator events are inserted at once.
    MMarkerTrackEvent(MRoot* root, const char* name, PMarkerDevice* device);
    MMarkerTrackEvent(const MMarkerTrackEvent& other) = default;

    CmObject* clone() const override { return new MMarkerTrackEvent(*this); }
    void update(CmObject*, FChangeMessage) override { }
    // The track event's form; the locator events then take the node's domain.
    bool readFrom(FArchive* archive) override;
    // A marker track is never duplicated.
    MEvent* duplicate(int) const override { return nullptr; }
    bool activate() override;
    bool deactivate() override;
    // The first use inserts the locator events when the node holds none.
    void addUse(MDataNode* from) override;
    void removeUse(MDataNode*) override { }
    MEventEditHandler* getEditHandler() const override;
    // Appends the commands that re-express every start in the new domain.
    void convertTimeDomain(MContext* context, MMacroCommand* macro, const TTimeDomain& domain) override;

    // Not retained: the device owns this track.
    PMarkerDevice* getMarkerDevice() const { return device; }
    void setMarkerDevice(PMarkerDevice* newDevice) { device = newDevice; }

private:
    void insertLocatorEvents();

    PMarkerDevice* device { nullptr };
};
