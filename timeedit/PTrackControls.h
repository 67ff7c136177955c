#pragma once

// The header panel of one lane: its frame, the routing of presses to the
// controls inside it, selecting its lane when asked for focus, and the
// lane's context menu. The track kinds' headers add their controls.

#include "collect/FSharedHolder.h"
#include "gui/drawing/UBrush.h"
#include "gui/views/UView.h"

#include <cstdint>

class MTrackEvent;
class PTrackListEntry;
class UContextMenu;

class PTrackControls : public UView {
    TARVEX_CLASS(PTrackControls)

    static constexpr std::int32_t removeTrackItem { 1500 };
    static constexpr std::int32_t selectAllEventsItem { 1501 };
    static constexpr std::int32_t duplicateTrackItem { 1502 };
    static constexpr int backgroundColorIndex { 0 };
    static constexpr int selectedOutlineIndex { 12 };
    static constexpr int lightEdgeIndex { 5 };
    static constexpr int darkEdgeIndex { 11 };
    // Track event flag: the track may not be duplicated.
    static constexpr std::uint16_t noDuplicateFlag { 0x20 };
    static constexpr const char* requestFocusMessage { "RequestFocus" };

    PTrackControls();
    PTrackControls(const URect& frame, MTrackEvent* track);
    ~PTrackControls() override;

    virtual void setTrackListEntry(PTrackListEntry* newEntry);
    PTrackListEntry* getTrackListEntry() const { return entry.get(); }
    MTrackEvent* getTrack() const { return track; }
    const UBrush& getBackground() const { return background; }
    void setBackground(const UBrush& brush) { background = brush; }
    // Titled controls erase around their fields with their holder's ground: the panel's.
    const UBrush& getBackgroundBrush() const override { return background; }

    int handleMessage(FMessage* message) override;
    bool drawContent(const URect& updateRect) override;
    // The background covers the whole frame before anything else is drawn.
    bool paintsWholeClient() const override { return true; }
    bool mouseDown(const UPoint& point) override;
    void updateClientRect() override;

protected:
    // "Remove Track" is offered for a track at the top of a project while the transport
    // does not record.
    bool canRemoveTrack() const;
    // "Remove Selected Tracks", when the project's command exists.
    void addRemoveSelectedItem(UContextMenu* menu);

private:
    int onRequestFocus();
    int onContextMenu(FMessage* message);
    int onItemChosen(std::int32_t tag);
    void removeTrack();
    void selectAllEvents();
    void duplicateTrack();
    bool offerPress(UView* subview, const UPoint& point);

    UBrush background;
    MTrackEvent* track { nullptr };  // not retained: the entry holds it
    FSharedHolder<PTrackListEntry> entry;
};
