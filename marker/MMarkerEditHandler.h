#pragma once

// The one edit handler of all marker tracks: only markers are placed on them,
// and a marker placed without a number gets the marker device's next free one.

#include "engine/MEventEditHandler.h"

class PMarkerDevice;

class MMarkerEditHandler : public MEventEditHandler {
public:
    // Made on first use and kept until exit.
    static MMarkerEditHandler* get();

    // True for markers, locator events included.
    bool isExclusive(MEvent* event) override;
    // The marker at the global time; null for any other object.
    MEvent* placeEvent(MContext* context, CmObject* object, double time) override;
    // A new marker with the next free number.
    MEvent* getDefaultKind(MContext* context) override;

private:
    // The device of the context's marker track, or null.
    static PMarkerDevice* deviceOf(MContext* context);
};
