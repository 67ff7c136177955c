#pragma once

// The marker lane of the time editors: each marker a thin bar with its ID
// and name beside it, the locators' bars in their own colour with the first
// letters of "Left" and "Right". Alt-click inserts a marker, a double click
// between two markers selects the time between them, and a marker is hit
// from its bar to 10 pixels right of it. Registers the lane, its header and
// the markers' info line with the component registry.

#include "timeedit/PTrackView.h"

#include <cstdint>

class MMarkerEvent;
class MMarkerTrackEvent;

class PMarkerTrackView : public PTrackView {
    TARVEX_CLASS(PMarkerTrackView)

    static constexpr const char* startUpHookName { "PMarkerTrackView" };
    static constexpr const char* modelClass { "MMarkerTrackEvent" };
    static constexpr const char* markerClass { "MMarkerEvent" };
    static constexpr std::int32_t infoViewKind { 207 };
    // A marker is hit from its bar to this far right of it.
    static constexpr int hitWidth { 10 };
    static constexpr int barWidth { 2 };
    // The label box beside a bar.
    static constexpr int labelGap { 1 };
    static constexpr int labelWidth { 50 };
    // Named colours: locators' bars, markers' bars, labels.
    static constexpr int locatorColorIndex { 15 };
    static constexpr int markerColorIndex { 18 };
    static constexpr int labelColorIndex { 0 };
    static constexpr int labelFontIndex { 2 };
    // Text alignments: across in the low four bits, down from 16 (top) and 32 (bottom).
    static constexpr int idAlignment { 33 };
    static constexpr int nameAlignment { 17 };
    static constexpr int leftAlignment { 34 };
    static constexpr const char* insertTitle { "Insert Marker" };

    PMarkerTrackView() = default;
    PMarkerTrackView(MMarkerTrackEvent* track, MEditContext* context);

    bool drawEvents(UDrawPort& port, const URect& updateRect) override;
    bool drawEvent(MEvent* event, UDrawPort& port, const URect& box, const URect& updateRect,
                   const URect& visible) override;
    CmObject* findObjectAt(const UPoint& point) override;
    bool getSelectionRect(GSelection* selection, URect& out) override;
    bool getObjectRect(CmObject* object, URect& out) override;
    // Alt-click and double click of the select and range tools; the rest as any lane.
    GManipulator* createManipulatorFor(GTool* tool, const UPoint& point) override;
    void update(CmObject* sender, FChangeMessage message) override;

    // The column of a marker's bar.
    int markerX(const MEvent* event) const;

    // The lane (kind 201), header (202) and info line (207) of marker tracks.
    static void registerViews();
    static CmObject* makeLane(CmObject* model, CmObject* argument);

private:
    void insertMarkerAt(int x);
    bool selectBetweenMarkers(int x);
    void repaintFromChange();
};
