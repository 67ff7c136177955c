#pragma once

// The column of track headers at the left of the project window: one panel
// per top-level track, lined up with the lanes by the lane scale; it selects,
// reorders and resizes tracks, moves the selection by keys and offers adding
// and removing tracks in its context menu.

#include "collect/FSharedHolder.h"
#include "gui/views/URowColumn.h"

#include <cstdint>
#include <vector>

class PTrackControls;
class PTrackList;
class PTrackListEntry;
class UKeyCode;
class UScale;

class PTrackControlList : public URowColumn {
    TARVEX_CLASS(PTrackControlList)

    static constexpr std::int32_t controlsViewKind { 202 };
    // The lowest rows of a panel resize it, from this far in.
    static constexpr int resizeZoneHeight { 6 };
    static constexpr int resizeZoneIndent { 5 };
    static constexpr std::int32_t smallHeight { 35 };
    static constexpr std::int32_t largeHeight { 87 };
    static constexpr int dragSlop { 2 };
    static constexpr int feedbackColorIndex { 12 };
    static constexpr int resizeLineThickness { 2 };
    static constexpr int moveOutlineThickness { 3 };
    static constexpr int scrollMargin { 10 };
    static constexpr int resizeCursor { 7 };
    static constexpr int shiftBit { 1 };
    static constexpr int controlBit { 4 };
    static constexpr std::int32_t contextMenuMessage { 2005 };
    static constexpr const char* addTrackCategory { "AddTrack" };
    static constexpr const char* multipleCommand { "Multiple" };
    static constexpr const char* projectCategory { "Project" };
    static constexpr const char* removeTrackCommand { "Remove Track" };
    static constexpr const char* trackHeightCommand { "TrackHeight" };
    // Key codes of the framework.
    static constexpr int endKey { 9 };
    static constexpr int homeKey { 10 };
    static constexpr int leftKey { 11 };
    static constexpr int upKey { 12 };
    static constexpr int rightKey { 13 };
    static constexpr int downKey { 14 };

    PTrackControlList();
    PTrackControlList(const URect& frame, PTrackList* trackList);
    PTrackControlList(const PTrackControlList& other);
    ~PTrackControlList() override;

    CmObject* clone() const override { return new PTrackControlList(*this); }
    void setLaneScale(UScale* scale);
    UScale* getLaneScale() const { return laneScale.get(); }
    PTrackList* getTrackList() const { return trackList.get(); }
    // The panel of an entry, null when it has none.
    PTrackControls* panelOf(const PTrackListEntry* entry) const;
    int countShownEntries() const { return static_cast<int>(shown.size()); }

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool mouseDown(const UPoint& point) override;
    bool mouseMoved(const UPoint& point) override;
    bool mouseEntered(const UPoint&) override { return true; }
    bool keyDown(const UKeyCode& key) override;

    // Rows and their layout (PTrackControlList.cpp).
    void rebuildRows();
    void layoutRows();
    // Whether a point of the panel (its own coordinates) lies in its resize zone.
    static bool isInResizeZone(const PTrackControls* panel, const UPoint& local);
    // The height a double-click on the lower edge gives.
    static std::int32_t toggledHeight(std::int32_t current);
    // The index a drop at y (column coordinates) moves a track to; -1 for none.
    int dropIndexAt(int y) const;
    // One undoable "TrackHeight" step: every track with onlyControl, else the selected ones.
    void setTrackHeights(std::int32_t height, bool allTracks);
    void moveSelection(int code, bool extend);

private:
    PTrackControls* panelAt(const UPoint& point) const;
    int fillContextMenu(FMessage* message);
    void selectForPress(PTrackListEntry* entry, int modifiers, bool resizing);
    void resizeByDrag(PTrackControls* panel, bool doubleClick, int modifiers);
    void moveByDrag(PTrackControls* panel, const UPoint& press);
    int trackResize(PTrackControls* panel);
    int trackMove(PTrackControls* panel, const UPoint& press);
    void setEditorTracking(bool on);
    void redrawWindowNow();
    bool focusLane();
    PTrackListEntry* neighbourFor(int code, bool extend) const;
    void scrollIntoView(PTrackListEntry* entry, bool bottom);
    void drawBar(const URect& rect, int thickness);

    FSharedHolder<PTrackList> trackList;
    std::vector<PTrackListEntry*> shown;  // not owned: the track list holds the entries
    FSharedHolder<UScale> laneScale;
};
