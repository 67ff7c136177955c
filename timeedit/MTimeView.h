#pragma once
// The time view of the program's editors: a time view bound to an edit
// context, so that its times are local to one event of the project while the
// editor's time scale works in global time. It answers the selection times,
// the transport and edit actions on a selection, locating to event edges,
// the song position following manipulations and drops in edit mode, and
// nudging a range selection by the snap length.
#include "collect/FSharedHolder.h"
#include "timeedit/PTimeView.h"
#include <climits>
#include <cstdint>

class GAction;
class GManipulator;
class MAccessor;
class MEditContext;
class MEvent;
class TransportDevice;

class MTimeView : public PTimeView {
    TARVEX_CLASS(MTimeView)

    // Viewer flag: the transport ran in edit mode since the view last located.
    static constexpr std::uint16_t ranInEditModeFlag { 0x80 };
    // Overlaps up to this length do not put an event into a range selection.
    static constexpr double minimumOverlapSeconds { 0.0005 };
    // The length played around a point when the pre- or post-roll is 0.
    static constexpr double defaultPlayLength { 2.0 };
    static constexpr int nudgeInvalidateMargin { 2 };
    // Play flags of the play actions.
    static constexpr int playFrom { 0x1 };
    static constexpr int playTo { 0x2 };
    static constexpr int atSelectionStart { 0x4 };
    static constexpr int atSelectionEnd { 0x8 };
    static constexpr int playRange { 0x10 };
    static constexpr const char* transportCategory { "Transport" };
    static constexpr const char* editCategory { "Edit" };
    static constexpr const char* objectTimesMessage { "Get Object Times" };
    static constexpr const char* startUpHookName { "MTimeView" };

    MTimeView();
    MTimeView(const URect& frame, MEditContext* context, CmObject* model);
    ~MTimeView() override;

    virtual MEditContext* getContext() const { return context.get(); }
    // Releases the old context and retains the new one (null allowed).
    virtual bool setContext(MEditContext* newContext);
    // Views that hold lanes answer the lane's context.
    virtual MEditContext* getContextOfEvent(MEvent*) { return context.get(); }
    // In global time; null selection is the view's own.
    virtual bool getSelectionTimes(GSelection* selection, TTime& start, TTime& end);
    virtual bool getSelectionReferenceTime(GSelection* selection, TTime& out);
    // A new reference, or null without a context or node.
    virtual MAccessor* createEventAccessor(std::int32_t mode);

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool dragOver(const UPoint& point, UDragPack* pack) override;
    int drop(const UPoint& point, UDragPack* pack) override;
    bool manipulationPhase(GManipulator* manipulator, const UPoint& point) override;
    virtual bool getPositionText(const UPoint& point, std::int32_t mode, CmText& out);
    bool getStartTime(TTime& out) override;
    bool getEndTime(TTime& out) override;
    void timeToPixel(const TTime& time, std::int32_t& column) const override;
    void pixelToTime(std::int32_t column, TTime& out) const override;
    bool collectObjectsInRangeSelection(CmContainer& objects) override;

    // "Left", "Right", "Start Left", ... : 1 done (or can be), -1 not for this view.
    int nudgeRangeSelection(const GAction& action, bool query);
    // The nearest event edge after (next) or before t, in global seconds;
    // edges in t's own column do not count.
    double findNeighbourEventTime(double t, bool next);
    // The key commands of the class with their default keys (the start-up hook).
    static bool registerKeyCommands();

private:
    // The answer of a handler that leaves the message to the base.
    static constexpr int notHandled { INT_MIN };

    int onTransportAction(const GAction& action, bool query);
    int onEditAction(const GAction& action, bool query);
    int onSelectionLocate(const GAction& action, bool query);
    int onNeighbourLocate(bool next);
    int onReferenceLocate(bool query);
    int onPlayAction(int flags, bool query);
    void playSpan(double from, double to);
    int onSideToCursor(bool left, bool query);
    int onSelectToCursor(bool fromStart, bool query);
    int selectObjectsToCursor(bool fromStart, bool query);
    int selectRangeToCursor(bool fromStart, bool query);
    int onObjectTimes(FMessage* message);
    void followTransport();
    void locateToSelection();
    void showSongPosition(const UPoint& point, CmObject* snapContext, bool set);
    bool stoppedInEditMode() const;
    double ownNeighbourTime(double t, bool next);
    double laneNeighbourTime(double t, bool next);
    int columnOf(double seconds) const;
    MEvent* laneEvent() const;
    void cursorTime(TTime& out) const;
    bool isSelectTool() const;

    FSharedHolder<MEditContext> context;
};
