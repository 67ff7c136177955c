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

class CmContainer;
class CmObject;
class GAction;
class MCommand;
class MCommandBatch;
class MContext;
class MEditContext;
class MEvent;
class MEventList;
class MMacroCommand;
class MRoot;
class MTrackEvent;
class MTransferMatrix;
class MTransferTrack;
class PArrangeInfoView;
class PRangeSelection;
class PSnapper;
class PTrackList;
class PTrackListEntry;
class PTrackView;
class TTempoTrack;
class UScale;
class UTranslationRecord;
class UValue;
class UWindow;

class PTrackViewList : public MTimeView, private TRecordListener {
    TARVEX_CLASS(PTrackViewList)
    friend class PTrackViewListDragFeedback;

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
    // The range selection on the list's ground; over events the lanes mark it darker.
    static constexpr std::uint32_t listRangeSelectionRgb { 0x9DB8D2 };
    static constexpr const char* selectionChangedMessage { "Selection Changed" };
    static constexpr const char* dropTitle { "Drop into project" };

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
    // The info line the selection is shown in (not retained; null: none).
    void setSelectionInfo(PArrangeInfoView* display);
    PArrangeInfoView* getSelectionInfo() const { return infoDisplay; }
    // Tells other windows that the selection changed and shows it in the info line.
    void refreshSelectionInfo();
    // Shows what the selection holds now in the info line: an edit may have taken selected
    // events off their tracks or put selected ones on without a word to the selection.
    void showSelectionInInfo();
    bool getSelectionSnapReference(GSelection* selection, double& start, double& offset);
    int getDragRowOffset(const URect& packRect, const UPoint& dragStart, int y) const;

    void selectObjects(CmContainer& objects);
    // The data nodes of the selected objects (of the class when named), each once; in query
    // mode only whether there is one, the list left alone.
    bool collectSelectedNodes(const char* className, CmContainer& nodes, bool query);
    // A level for the first node under the list's context and, when the second differs, one
    // for it under the first; the innermost, for the caller to release.
    MEditContext* createNestedContext(MEvent* first, MEvent* second);
    // Painting layers: the ground, the locator band, the range selection and the grid under the
    // lanes; the cursor over them.
    virtual bool drawUnderLanes(UDrawPort& port, const URect& rect);
    virtual bool drawOverLanes(UDrawPort& port, const URect& rect);
    virtual bool drawLocatorBand(UDrawPort& port, const URect& rect);
    // What the lanes say drawing them for rect (the list's coordinates) covers, in the list's
    // coordinates; each lane keeps the events it listed for its drawing that follows.
    void collectCoveredByLanes(const URect& rect, std::vector<URect>& out);
    void forgetListedEvents();
    // The lane of the track event across the list's width, from its row's top to the next row's.
    bool getTrackRect(const MTrackEvent* track, URect& out) const;
    // A list over the same track list and editor with its own lanes, holding this one's
    // snapper, scales, locator band, size mode and navigation anchor.
    CmObject* clone() const override;

    // Edit commands (action, query): 1 done or possible, 0 or -1 not.
    int selectAllEvents(GAction*, bool query) { return selectAll(true, query); }
    int selectNoEvents(GAction*, bool query) { return selectAll(false, query); }
    int selectInLoopAction(GAction*, bool query) { return selectInLoop(query); }
    // Sizing, deleting and splitting in place.
    int sizeEvents(GAction* action, bool query);
    int deleteEvents(GAction* action, bool query);
    int splitEvents(GAction* action, bool query);
    int glueEvent(GAction* action, bool query);
    int openEvents(GAction* action, bool query);
    int splitAtCursor(GAction* action, bool query);
    int splitLoop(GAction* action, bool query);
    int splitAtPositions(double first, double second, int firstLane, int lastLane, GAction* action, bool query,
                         const char* name, bool selectedFirst);
    // Copies, moves and pastes.
    MTransferMatrix* createEventTransfer(GSelection* selection, bool shared);
    MTransferMatrix* createRangeTransfer(PRangeSelection* range, bool includeLocked);
    bool pasteTransfer(MTransferMatrix* matrix, double time, MMacroCommand* macro, int destination, int flags,
                       double& pastedTime);
    bool repeatTransfer(MTransferMatrix* matrix, int count, bool shared, GAction* action);
    int insertTransfer(GAction* action, bool query);
    int copyEvents(GAction* action, bool query);
    int cutEvents(GAction* action, bool query);
    int duplicateEventsAction(GAction* action, bool query);
    int duplicateEvents(GAction* action, bool query);
    int repeatEvents(GAction* action, bool query);
    int toRealCopy(GAction* action, bool query);
    int moveToCursor(GAction* action, bool query);
    int pasteEvents(GAction* action, bool query);
    // Drags: "Move", and "Duplicate" with "Origin" and "Destination".
    int moveEvents(GAction* action, bool query);
    int moveRange(GAction* action, bool query);
    void clearRangeDestination(MMacroCommand* macro, double timeOffset, int laneOffset);
    // Range commands.
    int deleteRangeAction(GAction* action, bool query);
    int deleteRange(GAction* action, bool query, bool forMove, MMacroCommand* macro);
    int deleteTime(GAction* action, bool query);
    using TimeRangeOperation = bool (MCommandBatch::*)(MContext*, double, double, bool, const std::vector<MEvent*>*);
    int timeRangeCommand(GAction* action, bool query, TimeRangeOperation operation, UTranslationRecord& name,
                         bool moveRangeToEnd);
    int insertSilence(GAction* action, bool query);
    int cropRange(GAction* action, bool query);
    int splitRange(GAction* action, bool query);
    int copyRange(GAction* action, bool query);
    int cutRange(GAction* action, bool query);
    int cutTime(GAction* action, bool query);
    int duplicateRangeAction(GAction* action, bool query);
    int duplicateRange(GAction* action, bool query);
    int repeatRange(GAction* action, bool query);
    int fillLoop(GAction* action, bool query);
    // Event states.
    int muteObjects(GAction* action, bool mute, bool query);
    int muteSelected(GAction* action, bool query) { return muteObjects(action, true, query); }
    int unmuteSelected(GAction* action, bool query) { return muteObjects(action, false, query); }
    int groupEvents(GAction* action, bool group, bool query);
    int groupSelected(GAction* action, bool query) { return groupEvents(action, true, query); }
    int ungroupSelected(GAction* action, bool query) { return groupEvents(action, false, query); }
    int lockEvents(GAction* action, bool lock, bool query);
    int lockSelected(GAction* action, bool query) { return lockEvents(action, true, query); }
    int unlockSelected(GAction* action, bool query) { return lockEvents(action, false, query); }
    int changePriority(GAction* action, bool front, bool query);
    int moveToFront(GAction* action, bool query) { return changePriority(action, true, query); }
    int moveToBack(GAction* action, bool query) { return changePriority(action, false, query); }
    // Nudging.
    int nudge(FMessage* message, GAction* action, bool query);
    int nudgeEvents(GAction* action, bool query);
    int jumpRangeToEventEdge(GAction* action, bool query);

    // Overrides.
    // Follows the context's project root and tempo as well: an edit of the project
    // refreshes the selection display, and lanes in musical time move with the tempo.
    bool setContext(MEditContext* newContext) override;
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool layoutSubviews(const URect& oldClientRect) override;
    bool drawSubviews(const URect& updateRect) override;
    // The background fill covers the whole update area before the lanes draw.
    bool paintsWholeClient() const override { return true; }
    bool redrawRect(const URect& rect) override;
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
    // Shows the dragged events at their target lanes, shuffle bars or a drop bar.
    bool dragEnter(const UPoint& point, UDragPack* pack) override;
    // Pastes what another view or program dropped as one "Drop into project" step; with
    // Shift one object goes onto the event under it.
    int drop(const UPoint& point, UDragPack* pack) override;
    // Whether a lane (or a new track below the last one) takes the object dropped at the point.
    bool acceptsObject(const UPoint& point, CmObject* object) override;
    // An own drag is refused while a lane it would move events onto cannot take them.
    bool findDropTarget(const UPoint& point, UDragPack* pack) override;
    // The selection as a transfer matrix (a new reference), as another view receives it.
    CmObject* selectionAsObject(GSelection* selection) override;
    // A drag of events snaps their snap reference (the earliest event's snap point), or in
    // shuffle mode the dragged rectangle's left column, not the mouse.
    bool getGrabOffset(const UPoint& grab, UDragPack* pack, UPoint& out) override;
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
    void joinTempo();
    void leaveTempo();
    void tempoChanged();
    void joinRoot();
    void leaveRoot();
    void rootChanged(FChangeMessage message);
    void tracksChanged();
    void restackLanes();
    void locatorsChanged();
    bool computeLocatorBand(int& left, int& right) const;
    void followSelection(GSelection* selection);
    void postSelectionChanged();
    int heightForLanes() const;
    // Routing (PTrackViewListRouting.cpp).
    bool routeEdit(FMessage* message, GAction* action, bool query, int& answer);
    int onNavigation(FMessage* message);
    int onSelectObjects(FMessage* message);
    int onRecordSnap(FMessage* message);
    int onObjectTimes(FMessage* message);
    int onSelectionChangedMessage(FMessage* message);
    std::vector<PTrackView*> lanesToAsk() const;
    int routeLaneByLane(FMessage* message, GAction* action, bool query);
    int carryOutLaneByLane(FMessage* message, GAction* action);
    void performHere(GAction* action);
    int playEmptyRange(PRangeSelection* range);
    // Command helpers.
    bool isEditableLane(PTrackView* lane) const;
    int deleteOneEvent(GAction* action, bool query);
    void splitLanes(MCommandBatch& batch, const std::vector<PTrackView*>& walked, double first, double second,
                    bool onlySelected);
    // The project's groups that the copies of grouped matrix events join during one paste.
    struct PastedGroups;
    bool pasteRow(MCommandBatch& batch, const MTransferMatrix& matrix, const MTransferTrack& source,
                  MEditContext* target, double time, int flags, bool existingLane, PastedGroups& groups,
                  double& pastedTime);
    bool pasteObjects(MCommandBatch& batch, MTransferMatrix& matrix, double time, int& destination, int flags,
                      std::vector<FSharedHolder<MEditContext>>& madeTracks, double& pastedTime);
    bool pasteObject(MCommandBatch& batch, MTransferMatrix& matrix, CmObject* object, MEditContext* target, double time,
                     int flags, bool existingLane, double& pastedTime);
    static bool laneTakes(PTrackView* lane, CmObject* object);
    int selectedDestination(const MTransferMatrix& matrix);
    MEditContext* newTrackFor(MCommandBatch& batch, CmObject* model, int madeBefore);
    void emptySelection();
    void scrollToTime(double time);
    PRangeSelection* rangeSelection();
    bool globalRange(double& start, double& end);
    std::vector<PTrackView*> rangeLanes();
    MCommand* rangeMoveTo(double start, double end, int rowShift);
    PRangeSelection* movedRange(double start, double end, int rowShift);
    void collapseRange();
    MTransferTrack* rangeRow(PTrackView* lane, int index, double start, double end, bool includeLocked);
    std::vector<MEvent*> groupOf(MEvent* event) const;
    void addMuteFor(MMacroCommand& macro, MEvent* event, bool mute);
    void changeLanePriority(MMacroCommand& macro, PTrackView* lane, bool front, std::vector<MEvent*>& uncovered);
    static MEvent* uncoveredBy(PTrackView* lane, const std::vector<MEvent*>& all, MEvent* event);
    double nudgeStep();
    bool nudgeEvent(MCommandBatch& batch, PTrackView* lane, MEvent* event, bool move, bool end, double step,
                    bool resizing);
    void followNudge(bool move, bool end, double step);
    void scrollByStep(double step);
    double timeAtColumn(int x);
    double dragTimeOffset(GSelection* selection, const UPoint& origin, const UPoint& destination);
    bool dragLane(MCommandBatch& batch, PTrackView* source, MEditContext* to, const std::vector<MEvent*>& collected,
                  double timeOffset, bool copying, bool shared, std::vector<MEvent*>& placed);
    void shuffleLane(MCommandBatch& batch, PTrackView* source, MEditContext* to, const std::vector<MEvent*>& collected,
                     double timeOffset, std::vector<MEvent*>& placed);
    void overwriteBetween(MCommandBatch& batch, PTrackView* target, PTrackView* source,
                          const std::vector<MEvent*>& collected, double timeOffset);
    double splitTimeFor(PTrackView* lane, MEvent* event, double time);
    void splitGroup(MCommandBatch& batch, MEvent* member, double first, double second, std::size_t leastMembers);
    MEvent* gluePartner(PTrackView* lane, MEvent* event, double clickTime);
    void removeGluedGroups(MCommandBatch& batch, MEvent* first, MEvent* second);
    UWindow* openEditorFor(MEvent* event);
    GSelection* eventSelection();
    std::vector<MEvent*> selectedEvents();
    void replaceSelection(const std::vector<MEvent*>& events);
    bool sizeDelta(GAction* action, MEvent* dragged, PTrackView* lane, bool start, const std::vector<MEvent*>& sized,
                   bool resizing, double& delta);
    void extendSelection(int direction, std::vector<MEvent*>& selected);
    void moveSelection(int direction, std::vector<MEvent*>& selected);
    void showOnly(MEvent* event, bool show);
    static void addOverlapRemoval(MCommandBatch& batch, MEditContext* context, const std::vector<MEvent*>& placed);
    static bool isShiftHeld();
    bool acceptsMatrix(const UPoint& point, MTransferMatrix* matrix);
    // How many lanes an own drag moves its events with the mouse at y.
    int packRowOffset(UDragPack* pack, int y);
    bool takesDragged(PTrackView* target, CmObject* object);
    int dropOntoEvent(const UPoint& point, UDragPack* pack);
    bool isOnSizeableEdge(const UPoint& point, PTrackView* lane);
    static bool isPointTrack(const MTrackEvent* track);
    // Copies a failed duplication left in the list.
    static void releaseAll(MEventList& copies);

    // Material pasted into a lane with this track flag replaces what it covers.
    static constexpr std::uint32_t overwriteTrackFlag { 0x1 };
    // Undo step names shared by the event and the range commands.
    static UTranslationRecord deleteName;
    static UTranslationRecord duplicateName;
    static UTranslationRecord moveEventsName;

    std::vector<PTrackView*> lanes;  // the subviews, in lane order
    FSharedHolder<PSnapper> snapper;
    std::vector<PTrackListEntry*> entries;  // not owned: the track list holds them
    FSharedHolder<TTempoTrack> tempo;  // the context's project tempo, followed
    FSharedHolder<MRoot> observedRoot;  // the context's project root, followed
    UValue* leftLocator { nullptr };  // not retained: the transport device holds it
    UValue* rightLocator { nullptr };
    int bandLeft { 0 };
    int bandRight { 0 };
    FSharedHolder<UScale> trackZoom;
    int sizeMode { 0 };
    int anchor { anchorNone };
    PArrangeInfoView* infoDisplay { nullptr };
    bool painting { false };
};
