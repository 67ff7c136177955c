#pragma once
// The time view that shows the events of one data node (a part's or a
// track's event list) and edits them: it owns the selection (the events'
// own flags or a range over rows), dispatches the Edit actions to its edit
// operations, builds the transfer data of copied and dragged events, and
// answers hit tests, drawing and snapping. Subclasses (part, note,
// controller and tempo views) say where an event is drawn, how it looks and
// how rows map to pixels.
#include "collect/FSharedHolder.h"
#include "timeedit/MTimeView.h"
#include <cstdint>
#include <vector>

class GAction;
class MCommandBatch;
class MDataNode;
class MDistinctMoveCommand;
class MMacroCommand;
class MTransferMatrix;
class PSnapper;
class UDataPackage;
class UDrawPort;
struct UTranslationRecord;
class UWindow;

class MEventViewer : public MTimeView {
    TARVEX_CLASS(MEventViewer)

    // View flags.
    static constexpr std::uint32_t ignoreNextChangeFlag { 0x2 };
    static constexpr std::uint32_t sizeMovesFlag { 0x4 };
    static constexpr std::uint32_t noExtentFlag { 0x8 };
    static constexpr std::uint32_t distinctPositionsFlag { 0x10 };
    static constexpr std::uint32_t noRowsFlag { 0x20 };
    static constexpr std::uint32_t noRangeEditsFlag { 0x40 };
    static constexpr std::uint32_t redrawOnHeightFlag { 0x80 };
    static constexpr std::uint32_t selectionShownFlag { 0x100 };
    static constexpr std::uint32_t noSplitFlag { 0x200 };
    static constexpr std::uint32_t keepSelectionCountFlag { 0x400 };
    static constexpr std::uint32_t sortedDrawingFlag { 0x800 };
    static constexpr std::uint32_t enlargePartFlag { 0x1000 };
    static constexpr std::uint32_t noHorizontalNavigationFlag { 0x2000 };
    static constexpr std::uint32_t noVerticalNavigationFlag { 0x4000 };
    static constexpr std::uint32_t reversedRowsFlag { 0x8000 };
    static constexpr std::uint32_t lockEnabledFlag { 0x10000 };
    static constexpr std::uint32_t frameworkFeedbackFlag { 0x20000 };
    static constexpr std::uint32_t nudgeEnabledFlag { 0x40000 };
    static constexpr std::uint32_t highlightDirtyFlag { 0x80000 };
    static constexpr std::uint32_t initialViewFlags { selectionShownFlag };
    // Track flag of a level whose events are points without extent.
    static constexpr std::uint32_t pointTrackFlag { 0x2 };
    // Track flag: events that start before their part are not played.
    static constexpr std::uint32_t cutAtPartStartFlag { 0x8 };
    // Range selections in the event viewers.
    static constexpr std::uint32_t rangeSelectionRgb { 0x9DB8D2 };
    static constexpr int largeStep { 10 };
    static constexpr int sortedGrowStep { 100 };
    static constexpr int noExtentDrawMargin { 2 };
    static constexpr int noExtentUpdateMargin { 5 };
    static constexpr double minimumRangeOverlap { 0.0005 };
    static constexpr double partStartTolerance { 0.0001 };
    static constexpr double stackTolerance { 0.01 };
    static constexpr int repeatMaximum { 100 };
    // Collection modes of collectSelection.
    static constexpr int collectEvents { 0 };
    static constexpr int collectCopies { 1 };
    static constexpr int collectLightCopies { 2 };
    static constexpr const char* originAttribute { "Origin" };
    static constexpr const char* destinationAttribute { "Destination" };

    MEventViewer();
    MEventViewer(const URect& frame, MEditContext* context, CmObject* model);
    ~MEventViewer() override;

    // ---- What subclasses answer -------------------------------------------------------------
    virtual bool getEventRect(MEvent*, URect&) { return false; }
    virtual bool drawEvent(MEvent*, UDrawPort&, const URect&, const URect&) { return false; }
    // Rows are the events' vertical values.
    virtual bool rowFromPixel(int, int&) { return false; }
    virtual bool pixelFromRow(int, int&) { return false; }
    // -1: no rows.
    virtual int getLastRow() { return -1; }
    virtual bool drawBehindEvents(UDrawPort&, const URect&) { return true; }
    using GViewer::acceptsObject;
    // Whether the context's edit methods take the object.
    virtual bool acceptsObject(CmObject* object);
    virtual double snapLength(double length, CmObject* dragged);
    virtual double snapLengthAt(double, double) { return -1.0; }
    // The event the context's edit methods make for the object at a global time; a new reference.
    virtual MEvent* createEventForObject(CmObject* object, double time);
    // True when the edit may go on (the part grows by a command in the macro, or stays).
    virtual bool enlargePartToFit(MMacroCommand* macro, double start, double end);
    // The node's events; inside a part only those that reach into the part.
    virtual MAccessor* createVisibleEventAccessor(std::int32_t mode);
    virtual int getLargeStep() const { return largeStep; }
    virtual bool drawEvents(UDrawPort& port, const URect& rect);

    // ---- Edit operations (answers 1 done, 0 nothing, -1 not available, 2 combined) ---------
    virtual int moveOrCopyEvents(GAction& action, bool query);
    virtual int moveToCursor(GAction& action, bool query);
    // By one snap step of the time scale (names of category "Nudge").
    virtual int nudgeSelection(GAction& action, bool query);
    virtual int deleteEvents(GAction& action, bool query);
    virtual int cutEvents(GAction& action, bool query);
    virtual int copyEvents(GAction& action, bool query);
    // With a parent batch the pasted events go into it; the position (global
    // seconds, in) receives the pasted span (out).
    virtual int paste(GAction* action, bool query, MCommandBatch* parent, double* position);
    virtual int pasteTime(GAction& action, bool query);
    virtual int muteEvents(GAction& action, bool mute, bool query);
    virtual int lockEvents(GAction& action, bool lock, bool query);
    virtual int sizeEvents(GAction& action, bool query);
    virtual int duplicateEvents(GAction& action, bool query);
    virtual int repeatEvents(GAction& action, bool query);
    virtual int moveToFrontOrBack(GAction& action, bool front, bool query);
    virtual int splitEvents(GAction& action, bool query);
    virtual int splitAtCursor(GAction& action, bool query);
    virtual int splitLoop(GAction& action, bool query);
    virtual int openEvents(GAction& action, bool query);
    virtual int navigateHorizontally(bool forward, bool extend);
    virtual int navigateVertically(int amount, const char* actionName);
    // New events of this view (new references) for the package's content,
    // the first one's snap point at the global position.
    virtual bool collectDroppedEvents(UDataPackage* package, bool query, double position, std::vector<MEvent*>* list);

    // ---- Range edits -----------------------------------------------------------------------
    int editRange(GAction& action, bool query);
    // Copies of the range's content starting at 0 (new references) into the list, else the clipboard.
    bool copyRangeToClipboard(bool query, bool forMove, std::vector<MEvent*>* list);
    // Lets the accessor (one of this view's) walk only the selected rows.
    void installRowFilter(MAccessor* accessor);
    MEvent* findEventStartingAt(double localTime);

    // ---- Selection -------------------------------------------------------------------------
    void selectObject(CmObject* object, bool on);
    bool selectAll(bool on);
    // 1 done or found, 0 nothing found (query), -1 no loop range.
    int selectInLoop(bool query);
    // Global times of the selection (null: the view's own).
    bool getSelectionRange(GSelection* selection, TTime& start, TTime& end);
    bool anySelected(bool useSelection, bool (*filter)(const MEvent*));
    // Mode 0 the events, 1 copies, 2 light copies (new references).
    bool collectSelection(int mode, std::vector<MEvent*>& list);
    int repeatCopies(GAction& action, int count, std::vector<MEvent*>& events);
    // Copies of the selection shifted to start at 0, with the global start; a new reference or null.
    MTransferMatrix* createTransferData(GSelection* selection);
    bool acceptsDrop(CmObject* object);
    void markSelectionStale();

    // ---- Snapping --------------------------------------------------------------------------
    bool snapRow(int& y, CmObject* dragged);
    bool getSnapOffset(const UPoint& grab, CmObject* drag, int& offset);
    // Where the selected events land when the snapper shuffles a drag of them; false otherwise.
    bool shufflePosition(double& global, CmObject* dragged);

    PSnapper* getSnapper() const { return snapper.get(); }
    // Releases the old snapper, retains the new one.
    void setSnapper(PSnapper* newSnapper);
    std::uint32_t getViewFlags() const { return viewFlags; }
    void setViewFlags(std::uint32_t flags) { viewFlags = flags; }
    void setViewFlag(std::uint32_t bit, bool on) { viewFlags = on ? (viewFlags | bit) : (viewFlags & ~bit); }
    bool hasViewFlag(std::uint32_t bit) const { return (viewFlags & bit) != 0; }

    // ---- Overrides -------------------------------------------------------------------------
    MAccessor* createEventAccessor(std::int32_t mode) override;
    // The view hears the changes of the context's node.
    bool setContext(MEditContext* newContext) override;
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool layoutSubviews(const URect& oldClientRect) override;
    bool didDisappear(UView* superview) override;
    GSelection* createSelection() override;
    bool acceptsObject(const UPoint& point, CmObject* object) override;
    // Shows the dragged events, a shuffle bar or a drop bar (MEventDragFeedback).
    bool dragEnter(const UPoint& point, UDragPack* pack) override;
    int drop(const UPoint& point, UDragPack* pack) override;
    bool drawSubviews(const URect& updateRect) override;
    void redrawChangedRange();
    CmObject* findObjectAt(const UPoint& point) override;
    bool collectObjectsInRect(const URect& rect, CmContainer& list) override;
    bool collectObjectsInRangeSelection(CmContainer& list) override;
    bool getObjectRect(CmObject* object, URect& out) override;
    bool getSelectionRect(GSelection* selection, URect& out) override;
    bool hideSelection(GSelection* selection) override;
    bool showSelection(GSelection* selection) override;
    // The snapping of drag points: the row, then the time (shuffle, snapper or grid), then zero crossings.
    bool constrainPoint(UPoint& point, CmObject* dragged) override;
    bool snapTime(TTime& time, std::int32_t pixel, CmObject* dragged) override;
    bool getGrabOffset(const UPoint& grab, UDragPack* pack, UPoint& out) override;

private:
    static bool isActionNamed(const GAction& action, const char* name);
    // The undo step of both a dragged and a commanded duplication.
    static UTranslationRecord duplicateTitle;

    int onNavigation(FMessage* message);
    int onAction(GAction& action, bool query);
    int onEditAction(GAction& action, bool query);
    int onObjectAction(GAction& action, bool query);
    int onSelectNone(bool query);
    int onSelectionTransport(const GAction& action, bool query);
    int onRangeBatch(GAction& action, bool query, const char* name);
    int moveRangeContent(GAction& action, bool query, bool move);
    int pasteEvents(GAction* action, MCommandBatch* parent, double* position, std::vector<MEvent*>& pasted,
                    bool songPosition);
    void pasteRowOffset(std::vector<MEvent*>& pasted);
    bool computeMoveDeltas(const UPoint& origin, const UPoint& destination, MEvent* first, std::size_t count,
                           double& timeDelta, int& rowDelta);
    int moveList(GAction& action, std::vector<MEvent*>& events, double timeDelta, int rowDelta);
    int copyList(GAction& action, std::vector<MEvent*>& copies, double timeDelta, int rowDelta);
    int clampedRow(const MEvent* event, int rowDelta);
    bool enlargeFor(MCommandBatch& batch, const std::vector<MEvent*>& events);
    void removeCoveredEvent(double newStart, MCommandBatch& batch, MDistinctMoveCommand* distinct);
    bool takeFromMatrix(MTransferMatrix* matrix, bool query, std::vector<MEvent*>& taken, bool& refused);
    int dropRowOffset(int dropRow, const std::vector<MEvent*>& events) const;
    double reachEnd(MAccessor& accessor, MEvent* event);
    bool drawSorted(UDrawPort& port, const URect& rect, MAccessor& accessor, double left, double right);
    bool drawInOrder(UDrawPort& port, const URect& rect, MAccessor& accessor, double left, double right);
    bool drawWithoutExtent(UDrawPort& port, const URect& rect, MAccessor& accessor, double left, double right);
    bool drawOne(MEvent* event, UDrawPort& port, const URect& rect, bool mutedLook);
    bool startsBeforePart(const MEvent* event) const;
    void repaintSelection(GSelection* selection);
    void repaintLocalSpan(double start, double end, int leftMargin);
    void rememberBehind(MEvent* moved, const std::vector<MEvent*>& movedEvents, std::vector<MEvent*>& remembered);
    int splitWithBatch(GAction& action, bool query, double start, double length, const char* title);
    void replaceSelectionWith(const std::vector<MEvent*>& events);
    // The editor window registered for the event's class, shown; null when none opens.
    UWindow* openEditorFor(MEvent* event);
    std::vector<MEvent*> visibleEvents();
    double localTimeAt(int x) const;
    double globalTimeAt(int x) const;
    bool isRange(GSelection* selection) const;
    bool isShuffle() const;

    void observeNode(MDataNode* node);

    FSharedHolder<PSnapper> snapper;
    // The node whose changes the view hears (held by the context).
    MDataNode* observedNode { nullptr };
    std::uint32_t viewFlags { initialViewFlags };
    int lastClientHeight { 0 };
    // The direction of a running Shift+arrow extension of the selection.
    bool extendsForward { true };
};
