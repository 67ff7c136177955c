#pragma once

// The automation lane of the time editors: the curve of one parameter (its
// tag) of an automation track, drawn from the track's points of that tag.
// The editor's tools select, move and draw the points; the line tool replaces
// a span by a straight line. While Read is off the lane drags the parameter
// itself and leaves the points alone. Registers the automation lane, its
// header and the points' info line with the component registry.

#include "collect/FSharedHolder.h"
#include "engine/MEventFilter.h"
#include "timeedit/PTrackView.h"

#include <cstdint>
#include <vector>

class CmText;
class MAutoListNode;
class MAutomationTrack;
class MAutomationTrackEvent;
class MMacroCommand;
class MParamEvent;
class UValue;

// Passes the points of one tag.
class PAutoTagFilter : public MEventFilter {
public:
    bool accept(const MEvent* event) override;
    std::int32_t tag { -1 };
};

class PAutoTrackView : public PTrackView {
    TARVEX_CLASS(PAutoTrackView)

    // Points are hit within this many pixels on either side and drawn as squares this wide.
    static constexpr int hitDistance { 4 };
    static constexpr int pointSize { 4 };
    static constexpr int curveWidth { 2 };
    // Named colours of the curve, of pan's curve, of any curve while Read is off, of the
    // live value's line and of a point drawn as a block.
    static constexpr int curveColorIndex { 18 };
    static constexpr std::int32_t panTag { 1026 };
    static constexpr int panColorIndex { 15 };
    static constexpr int readOffColorIndex { 6 };
    static constexpr int liveColorIndex { 0 };
    static constexpr int blockColorIndex { 7 };
    // A freehand stroke takes its values from the mouse's path once it moved this far sideways.
    static constexpr int strokeStep { 4 };
    // A moved point stops this far (seconds) short of a neighbour that stays.
    static constexpr double neighbourGap { 1e-10 };
    static constexpr const char* editTitle { "Edit Automation" };
    static constexpr const char* feedbackSeparator { " \\ " };
    static constexpr const char* startUpHookName { "PAutoTrackView" };
    static constexpr const char* modelClass { "MAutomationTrackEvent" };
    static constexpr std::int32_t infoViewKind { 207 };

    PAutoTrackView();
    PAutoTrackView(MAutomationTrackEvent* track, MEditContext* context);
    ~PAutoTrackView() override;

    // Normalized values and lane rows; mode 2 (a reversed parameter) has 0 at the top,
    // mode 0 (a switch) reads back as 0 or 1.
    static int valueToY(float value, int height, int mode);
    static float yToValue(int y, int height, int mode);

    MAutomationTrackEvent* getAutoTrack() const;
    MAutomationTrack* getAutomationTrack() const;
    MAutoListNode* getPointList() const;
    std::int32_t getTag() const { return tag; }
    // Shows another parameter: the old one's points leave the selection.
    void selectParameter(std::int32_t newTag);
    int getReductionMode() const;
    bool isReadOn() const;
    UValue* getLiveValue() const { return liveValue; }
    // The shown tag's points in time order.
    std::vector<MParamEvent*> tagPoints() const;
    // The first point of the tag at or after the global time (binary search over the
    // list), and the last one before it.
    MParamEvent* firstPointFrom(double globalSeconds) const;
    MParamEvent* lastPointBefore(double globalSeconds) const;
    // The curve's value at a global time; the entry value before the first point.
    float curveValueAt(double globalSeconds) const;
    int pointX(const MParamEvent* point) const;
    int pointY(const MParamEvent* point) const;
    // "time \ value" for a global time and a normalized value: the time as the editor shows
    // times, the value as the parameter's own text; the time alone for a parameter without
    // a value object.
    void feedbackText(double globalSeconds, float value, CmText& out) const;
    // The text a drag of points shows next to the mouse: the point it holds; false for a
    // drag of the live value or when no drag runs.
    bool dragFeedbackText(CmText& out) const;

    // A row made again (a project opened, a lane rebuilt) shows the parameter its entry keeps.
    void setTrackListEntry(PTrackListEntry* newEntry) override;
    void update(CmObject* sender, FChangeMessage message) override;
    bool drawEvents(UDrawPort& port, const URect& updateRect) override;
    MAccessor* createEventAccessor(std::int32_t mode) override;
    GManipulator* createManipulatorFor(GTool* tool, const UPoint& point) override;
    bool trackObject(GManipulator* manipulator, const UPoint& point) override;
    bool finishManipulation(GManipulator* manipulator) override;
    CmObject* findObjectAt(const UPoint& point) override;
    bool collectObjectsInRect(const URect& rect, CmContainer& out) override;
    bool getObjectRect(CmObject* object, URect& out) override;
    bool getSelectionRect(GSelection* selection, URect& out) override;
    bool getSelectionTimes(GSelection* selection, TTime& start, TTime& end) override;
    bool constrainPoint(UPoint&, CmObject*) override { return true; }

    // The lane (kind 201), header (202) and info line (207) of automation tracks.
    static void registerViews();
    static CmObject* makeLane(CmObject* model, CmObject* argument);

private:
    struct Drag;

    // Ends a drag that is still open (the lane goes during one).
    void dropDrag();
    // Shows a tag without touching the selection: the lane is being set up.
    void takeTag(std::int32_t newTag);
    // The parameter the lane's row keeps, when the track still has it; else -1.
    std::int32_t rowTag() const;
    void bindLiveValue();
    void unbindLiveValue();
    void installEditHandler();
    void deselectOwnPoints();
    bool isEditable() const;
    bool isLocked() const;
    MParamEvent* pointNear(const UPoint& point) const;
    MMacroCommand& dragMacro();
    MParamEvent* insertPoint(double globalSeconds, float value);
    void setPointValue(MParamEvent* point, float value);
    void setPointTime(MParamEvent* point, double globalSeconds);
    void beginDrag(const UPoint& point, int modifiers);
    void drawStroke(const UPoint& point);
    void movePoints(const UPoint& point, int modifiers);
    void endDrag(int modifiers);
    // While the transport stands in edit mode the song position follows moved points.
    static bool followsSongPosition();
    void replaceByLine(const UPoint& from, const UPoint& to);
    void drawCurve(UDrawPort& port, const URect& updateRect);
    void drawPoint(UDrawPort& port, MParamEvent* point, GSelection* selection);

    std::int32_t tag { -1 };
    PAutoTagFilter filter;
    UValue* readValue { nullptr };  // the automation's, held by a reference
    UValue* liveValue { nullptr };  // the controller's, held by a reference
    Drag* drag { nullptr };
};
