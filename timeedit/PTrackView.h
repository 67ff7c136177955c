#pragma once

// One lane of a track view list: the events of one track along the time
// axis, drawn as boxes in the lane colour with names, overlap marks and the
// part of the range selection that crosses them. It finds events at points
// and in rectangles, snaps through the list's snapper, offers slip editing
// to the select tool and repaints through the list.

#include "collect/FSharedHolder.h"
#include "timeedit/MTimeView.h"

#include <cstdint>
#include <utility>
#include <vector>

class MEvent;
class MTrackEvent;
class PSnapper;
class PTrackListEntry;
class PTrackViewList;
class UColor;

class PTrackView : public MTimeView {
    TARVEX_CLASS(PTrackView)

    // Lane flags.
    static constexpr std::uint32_t selectionShownFlag { 0x1 };
    static constexpr std::uint32_t sortedDrawingFlag { 0x2 };
    static constexpr std::uint32_t noOverlapMarksFlag { 0x4 };
    static constexpr std::uint32_t slipEditingFlag { 0x8 };
    // Viewer flags the list sets around drawing drag feedback.
    static constexpr std::uint16_t dragFeedbackFlag { 32 };
    static constexpr std::uint16_t dragCopiesFlag { 64 };
    static constexpr int initialWidth { 2000 };
    static constexpr int initialHeight { 25 };
    // The lane area leaves this much at the top and the bottom.
    static constexpr int laneInset { 2 };
    static constexpr int overlapColorIndex { 9 };
    static constexpr int topLineColorIndex { 7 };
    static constexpr int bottomLineColorIndex { 1 };
    static constexpr int updateMargin { 5 };
    static constexpr int focusScrollMargin { 5 };
    // Events carrying this flag are in the middle of an operation and not drawn.
    static constexpr std::uint16_t transientFlag { 0x8000 };
    static constexpr const char* requestFocusMessage { "RequestFocus" };

    PTrackView();
    PTrackView(MTrackEvent* track, MEditContext* context);
    ~PTrackView() override;

    // Lane slots.
    virtual void setTrackListEntry(PTrackListEntry* newEntry);
    virtual bool drawEvents(UDrawPort& port, const URect& updateRect);
    // The parts of the lane (its coordinates, within updateRect) whose every pixel drawing the
    // lane for updateRect sets whatever lies beneath, so that the list paints its ground around
    // them; none unless the lane's drawing of its events says so.
    virtual void collectCoveredRects(const URect&, std::vector<URect>&) { }
    // Lets go of events listed for a drawing that did not follow.
    void forgetListedEvents() {
        listedKept = false;
        listed.clear();
    }
    virtual bool drawEvent(MEvent* event, UDrawPort& port, const URect& box, const URect& updateRect,
                           const URect& visible);
    virtual bool dropOntoEvent(MEvent*, CmObject*) { return false; }

    // Overrides.
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool drawSubviews(const URect& updateRect) override;
    bool redrawRect(const URect& rect) override;
    GManipulator* createManipulatorFor(GTool* tool, const UPoint& point) override;
    // A draw tool's drag ends here: the new event spans the dragged columns, or, for a click,
    // what the lane's clickedEventEnd gives.
    bool finishManipulation(GManipulator* manipulator) override;
    bool trackObject(GManipulator*, const UPoint&) override { return true; }
    GSelection* getSelection() override;
    bool hideSelection(GSelection* selection) override;
    bool showSelection(GSelection* selection) override;
    bool getSelectionRect(GSelection* selection, URect& out) override;
    CmObject* findObjectAt(const UPoint& point) override;
    bool collectObjectsInRect(const URect& rect, CmContainer& out) override;
    bool getObjectRect(CmObject* object, URect& out) override;
    bool constrainPoint(UPoint& point, CmObject* context) override;
    bool acceptsObject(const UPoint& point, CmObject* object) override;
    bool snapTime(TTime& time, std::int32_t row, CmObject* context) override;
    bool getSelectionTimes(GSelection* selection, TTime& start, TTime& end) override;

    MTrackEvent* getTrack() const { return track; }
    PTrackListEntry* getTrackListEntry() const { return entry.get(); }
    std::uint32_t getLaneFlags() const { return laneFlags; }
    void setLaneFlags(std::uint32_t flags) { laneFlags = flags; }
    PTrackViewList* getList() const;
    PSnapper* getSnapper() const;
    GTool* getListTool() const;
    void refreshListSelection();

    // Lane colours, following "Colorize Event Background".
    UColor getLaneColor() const;
    UColor getEventColor() const;
    bool usesDefaultEventColor() const;

    // Global seconds and the lane's columns.
    int columnOf(double globalSeconds) const;
    double secondsAt(int column) const;
    double eventStart(const MEvent* event) const;
    double eventEnd(const MEvent* event) const;
    // The first enabled event of the lane, or null.
    MEvent* firstEnabledEvent();
    // The lane's events in accessor order (a snapshot).
    std::vector<MEvent*> laneEvents();

    // The lane's event drawing as a slip manipulator's draw routine.
    static bool drawEventRoutine(MTimeView* view, MEvent* event, UDrawPort& port, const URect& eventRect,
                                 const URect& clip);

protected:
    // The end (global seconds) of an event the draw tool makes with a click, the pointer not
    // moved between press and release, at its snapped start; false (every lane but those that
    // override it) leaves such a click to the dragged span, which makes nothing without width.
    virtual bool clickedEventEnd(double, double&) { return false; }
    // Pixel spans (left, right) of the events drawn so far in this paint.
    const std::vector<std::pair<int, int>>& getDrawnSpans() const { return drawnSpans; }
    // Shades the part of an event's box inside the list's range selection.
    void drawRangePart(MEvent* event, UDrawPort& port, const URect& box, const URect& updateRect);

    // An event drawEvents goes through, with its box; one of the lane's order left of the area
    // is not drawn, but still covers later ones.
    struct ListedEvent {
        MEvent* event;
        URect box;
        bool drawn;
    };
    // The events drawEvents goes through for updateRect, in its order. They are kept for the
    // drawEvents of the same area that follows within the same paint, which then need not
    // list them again; drawEvents lets go of them.
    const std::vector<ListedEvent>& listEventsFor(const URect& updateRect);

private:
    void listEvents(const URect& updateRect, std::vector<ListedEvent>& out);
    void markOverlaps(UDrawPort& port, const URect& box);
    bool repaintSelection(GSelection* selection);
    void repaintChangedRange();
    int onRequestFocus();
    GManipulator* slipManipulator(const UPoint& point);
    // The draw tool (PTrackViewDrawTool.cpp).
    GManipulator* drawManipulator(const UPoint& point);
    int snappedColumnAtOrLeftOf(int x) const;
    bool hasEventStartingAt(double globalSeconds);
    void insertNewEvent(MEvent* event);

    MTrackEvent* track { nullptr };  // not retained: the list's entry holds it
    FSharedHolder<PTrackListEntry> entry;
    std::uint32_t laneFlags { selectionShownFlag };
    std::vector<std::pair<int, int>> drawnSpans;
    // What listEventsFor listed last, for the area listedArea, while listedKept.
    std::vector<ListedEvent> listed;
    URect listedArea;
    bool listedKept { false };
    FSharedHolder<MEvent> drawnEvent;  // made at a draw tool's press, inserted when its drag ends
};
