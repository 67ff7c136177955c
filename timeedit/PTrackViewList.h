#pragma once

// The stack of lanes that shows a whole track list: one track view per
// top-level entry, laid out by the row scale, sharing the editor's time
// scale. It keeps the lanes in step with the track list, repaints the
// locator band, spreads hit tests and the event selection over its lanes,
// moves the selection by keys, hands out sizing manipulators, and routes
// edit commands to its own handlers, the track list or the base.

#include "collect/FSharedHolder.h"
#include "timeedit/MTimeView.h"
#include "transport/TRecordListener.h"

#include <cstdint>
#include <vector>

class GAction;
class MTrackEvent;
class MTransferMatrix;
class PSnapper;
class PTrackList;
class PTrackListEntry;
class PTrackView;
class UScale;
class UValue;

class PTrackViewList : public MTimeView, private TRecordListener {
    TARVEX_CLASS(PTrackViewList)

    static constexpr int laneViewKind { 201 };
    static constexpr int initialWidth { 200 };
    // Viewer flag: the lanes a range selection covers are not contiguous.
    static constexpr std::uint16_t scatteredRowsFlag { 0x02 };
    static constexpr std::uint16_t initialViewerFlags { 0x01 | autoSelectAllowedFlag };
    static constexpr double minimumTrackZoom { 1.0 };
    static constexpr double maximumTrackZoom { 15.0 };
    static constexpr int oldBandMargin { 15 };
    static constexpr int newBandMargin { 10 };
    static constexpr int locateTolerance { 2 };
    static constexpr int selectScrollMargin { 20 };
    static constexpr double latestFirstStart { 172800.0 };
    // Navigation anchors: the selection was last extended at its end or at its start.
    static constexpr int anchorNone { 0 };
    static constexpr int anchorEnd { 1 };
    static constexpr int anchorStart { 2 };
    // Paste flags of pasteTransfer.
    static constexpr int pasteInsertTime { 0x1 };
    static constexpr int pasteShared { 0x2 };
    static constexpr int pasteAlignSnapPoint { 0x4 };
    static constexpr int pasteKeepPriority { 0x8 };
    static constexpr int pasteOneLane { 0x10 };
    static constexpr const char* selectionChangedMessage { "Selection Changed" };

    PTrackViewList();
    PTrackViewList(PTrackList* trackList, GEditor* editor);
    ~PTrackViewList() override;

    // Lanes.
    void setSnapper(PSnapper* newSnapper);
    PSnapper* getSnapper() const { return snapper.get(); }
    PTrackList* getTrackList() const;
    bool addTrackView(PTrackListEntry* entry, int index);
    bool removeTrackView(PTrackListEntry* entry);
    int countLanes() const { return static_cast<int>(lanes.size()); }
    PTrackView* laneAt(int index) const;
    int indexOfLane(const PTrackView* lane) const;
    void fitHeight();
    int getSizeMode() const { return sizeMode; }
    void setSizeMode(int mode) { sizeMode = mode; }
    int getNavigationAnchor() const { return anchor; }
    UScale* getTrackZoom() const { return trackZoom.get(); }
    void getLocatorBand(int& left, int& right) const;
    int rowTop(int row) const;
    int rowAt(int y) const;

    // Hit testing and selection (lane index = row index).
    PTrackView* laneAtPoint(const UPoint& point) const;
    MTrackEvent* trackEventAtPoint(const UPoint& point) const;
    bool findLaneOfEvent(const MEvent* event, MTrackEvent** track, int* index, PTrackView** lane) const;
    PTrackView* findTrackViewOfEvent(const MEvent* event) const;
    int selectAll(bool select, bool query);
    int selectAllOnTracks(GAction* action, bool query);
    int selectInTimeRange(double start, double end, bool query);
    int selectInLoop(bool query);
    void navigate(int direction, bool extend);
    MEvent* findNeighbourEvent(MEvent* event, int direction);
    static void selectTrackRow(PTrackList* list, int index, bool exclusive);
    void focusTrackControls(PTrackList* list, int index);
    void markSelectionShown();
    void refreshSelectionInfo();
    bool getSelectionSnapReference(GSelection* selection, double& start, double& offset);
    int getDragRowOffset(const URect& packRect, const UPoint& dragStart, int y) const;

    // Commands pulled forward for sizing and inserting.
    int sizeEvents(GAction* action, bool query);
    int insertTransfer(GAction* action, bool query);
    bool pasteTransfer(MTransferMatrix* matrix, double time, class MMacroCommand* macro, int destination, int flags,
                       double& pastedTime);

    // Overrides.
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool layoutSubviews(const URect& oldClientRect) override;
    bool drawSubviews(const URect& updateRect) override;
    bool redrawRect(const URect& rect) override;
    bool drawGrid(UDrawPort& port, const URect& rect) override;
    bool setTimeScale(PTimeScale* scale) override;
    bool fitWidthToTimeRange() override;
    bool editorActivated() override;
    bool constrainPoint(UPoint& point, CmObject* context) override;
    bool snapTime(TTime& time, std::int32_t row, CmObject* context) override;
    GSelection* createSelection() override;
    bool hideSelection(GSelection* selection) override;
    bool showSelection(GSelection* selection) override;
    bool getSelectionRect(GSelection* selection, URect& out) override;
    CmObject* findObjectAt(const UPoint& point) override;
    bool collectObjectsInRect(const URect& rect, CmContainer& out) override;
    bool getObjectRect(CmObject* object, URect& out) override;
    void selectEventsUnderCursor(int x, bool force) override;
    bool collectObjectsInRangeSelection(CmContainer& objects) override;
    bool mouseMoved(const UPoint& point) override;
    GManipulator* createManipulatorFor(GTool* tool, const UPoint& point) override;
    bool manipulationPhase(GManipulator* manipulator, const UPoint& point) override;
    MEditContext* getContextOfEvent(MEvent* event) override;
    bool getSelectionTimes(GSelection* selection, TTime& start, TTime& end) override;
    bool getSelectionReferenceTime(GSelection* selection, TTime& out) override;

private:
    // TRecordListener: both post "Select None" to the list for later.
    void punchIn(double time) override;
    void punchOut(double time) override;

    void joinLocators();
    void leaveLocators();
    void tracksChanged();
    void restackLanes();
    void locatorsChanged();
    bool computeLocatorBand(int& left, int& right) const;
    void followSelection(GSelection* selection);
    int heightForLanes() const;
    int routeEdit(FMessage* message, GAction* action, bool query);
    int onNavigation(FMessage* message);
    int onSelectionChangedMessage(FMessage* message);
    GSelection* eventSelection();
    std::vector<MEvent*> selectedEvents();
    void replaceSelection(const std::vector<MEvent*>& events);
    bool sizeDelta(GAction* action, MEvent* dragged, PTrackView* lane, bool start, const std::vector<MEvent*>& sized,
                   bool resizing, double& delta);
    void extendSelection(int direction, std::vector<MEvent*>& selected);
    void moveSelection(int direction, std::vector<MEvent*>& selected);
    void showOnly(MEvent* event, bool show);
    static void addOverlapRemoval(class MCommandBatch& batch, MEditContext* context,
                                  const std::vector<MEvent*>& placed);
    static bool isShiftHeld();
    bool isOnSizeableEdge(const UPoint& point, PTrackView* lane);

    std::vector<PTrackView*> lanes;  // the subviews, in lane order
    FSharedHolder<PSnapper> snapper;
    std::vector<PTrackListEntry*> entries;  // not owned: the track list holds them
    UValue* leftLocator { nullptr };  // not retained: the transport device holds it
    UValue* rightLocator { nullptr };
    int bandLeft { 0 };
    int bandRight { 0 };
    FSharedHolder<UScale> trackZoom;
    int sizeMode { 0 };
    int anchor { anchorNone };
    bool painting { false };
};
