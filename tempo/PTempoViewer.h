#pragma once

// The tempo lane: the tempo curve of a project over the editor's time axis,
// 0 to 300 beats per minute from the bottom to the top, its events as
// handles that are selected and dragged like any events, jumps and ramps
// between them, Alt-click insertion, freehand drawing with the draw tool and
// the editor's Curve, Insert Curve and Tempo controls. With the tempo track
// switched off the lane shows and edits the fixed tempo only.

#include "collect/FSharedHolder.h"
#include "timeedit/MEventViewer.h"

#include <cstdint>
#include <vector>

class GManipulator;
class MMacroCommand;
class MTempoEvent;
class PTempoScale;
class PTempoTrack;
class TTempoTrack;
class UFloatValue;
class UIntValue;
class UScrollView;
class UValue;

class PTempoViewer : public MEventViewer {
    TARVEX_CLASS(PTempoViewer)

    static constexpr double highestTempo { 300.0 };
    static constexpr double lowestTempo { 1.0 };
    static constexpr int handleSize { 9 };
    static constexpr int handleHalf { 4 };
    // A press this close to the curve hits a segment.
    static constexpr int curveTolerance { 5 };
    // While drawing, an event placed this close to the pointer is replaced.
    static constexpr int replaceDistance { 7 };
    static constexpr int defaultGridStep { 10 };
    // Tags of the editor's controls.
    static constexpr std::int32_t insertCurveTag { 100 };
    static constexpr std::int32_t tempoTag { 101 };
    static constexpr std::int32_t curveTag { 102 };
    static constexpr std::int32_t valuesTag { 103 };
    // Named colours.
    static constexpr int selectedColor { 12 };
    static constexpr int rampColor { 17 };
    static constexpr int jumpColor { 18 };
    static constexpr int handleColor { 20 };
    static constexpr const char* insertTitle { "Insert Tempo" };
    static constexpr const char* drawTitle { "Insert Tempi" };
    static constexpr const char* kindTitle { "Set Tempo Kind" };
    static constexpr const char* tempoTitle { "Set Tempo" };
    static constexpr const char* hoverFormat { "%s / %.2lf bpm" };

    PTempoViewer() = default;
    PTempoViewer(const URect& frame, MEditContext* context);
    ~PTempoViewer() override;

    // The lane's vertical mapping for a height in pixels.
    static int tempoToY(double tempo, int height);
    static double yToTempo(int y, int height);

    // The editor's controls; the lane follows each under its tag.
    void setCurveValue(UValue* value);
    void setInsertCurveValue(UValue* value);
    void setTempoValue(UFloatValue* value);
    void setValuesSwitch(UValue* value);
    void setTempoDisplay(UIntValue* value) { tempoDisplay = value; }
    void setTempoRuler(PTempoScale* ruler) { tempoRuler = ruler; }

    PTempoTrack* getTempoNode() const;
    TTempoTrack* getTempoTrack() const;
    bool isTempoTrackOff() const;
    UValue* getCurveValue() const { return curveValue; }
    UFloatValue* getTempoValue() const { return tempoValue; }
    // The event added to the selection last, or null.
    MTempoEvent* getLastSelected() const;
    // The selected run that ends at the last added event, earliest first; empty when the selection is no run.
    std::vector<MTempoEvent*> selectedRun() const;
    // Brings the Curve and Tempo controls in line with the selection or the fixed tempo.
    void refreshControls();
    // The tempo under the pointer at a y of the lane.
    double tempoAtY(int y) const { return yToTempo(y, getHeight()); }
    // The global time under the column, snapped for inserts and drawing.
    double snappedSecondsAt(int x);
    // Makes the lane as high as its zoom factor times its pane's visible
    // height, keeps the ruler as high and the scroll position at the same
    // fraction of the range.
    void layoutLane();
    // The scroll view whose content the lane is, or null.
    UScrollView* getPane() const;

    // MEventViewer.
    bool getEventRect(MEvent* event, URect& out) override;
    bool drawEvent(MEvent* event, UDrawPort& port, const URect& eventRect, const URect& updateRect) override;
    bool rowFromPixel(int y, int& row) override;
    bool pixelFromRow(int row, int& y) override;
    bool drawGrid(UDrawPort& port, const URect& rect) override;
    bool drawBehindEvents(UDrawPort& port, const URect& rect) override;
    GSelection* createSelection() override;
    GManipulator* createManipulatorFor(GTool* tool, const UPoint& point) override;
    bool trackObject(GManipulator* manipulator, const UPoint& point) override;
    void update(CmObject* sender, FChangeMessage message) override;
    bool drawSubviews(const URect& updateRect) override;
    // The position text followed by the tempo under the point.
    bool getPositionText(const UPoint& point, std::int32_t mode, CmText& out) override;
    bool mouseMoved(const UPoint& point) override;
    bool mouseExited(const UPoint& point) override;
    // Drops from elsewhere land at or right of the start, snapped as inserts are.
    bool constrainPoint(UPoint& point, CmObject* dragged) override;
    bool layoutSubviews(const URect& oldClientRect) override;

private:
    struct Stroke;

    int yOfTempo(double tempo) const { return tempoToY(tempo, getHeight()); }
    int xOfTicks(double ticks) const;
    double tempoAtColumn(int x) const;
    int insertKind() const;
    bool isEditable(const MEvent* event) const;
    std::vector<MTempoEvent*> events() const;
    GManipulator* insertAt(const UPoint& point);
    GManipulator* hitSegment(const UPoint& point);
    void strokeStep(GManipulator* manipulator, const UPoint& point);
    void setFixedTempoAt(int y);
    void showTempoAt(int y);
    void finishStrokeStep(GManipulator* manipulator, const UPoint& point);
    void dragInserted();
    bool isOwnDrag(CmObject* dragged);
    // Gives the Tempo box a tempo of the lane's own.
    void showTempo(float tempo);
    void curveChanged();
    void tempoChanged();

    UValue* curveValue { nullptr };  // not retained: the editor's controls outlive the lane
    UValue* insertCurveValue { nullptr };
    UFloatValue* tempoValue { nullptr };
    UValue* valuesSwitch { nullptr };
    UIntValue* tempoDisplay { nullptr };
    PTempoScale* tempoRuler { nullptr };
    TTempoTrack* followedTrack { nullptr };  // retained while followed
    PTempoTrack* heldNode { nullptr };  // retained: the editor hands its reference over to the lane
    Stroke* stroke { nullptr };
    bool refreshingControls { false };
    bool layingOut { false };
    // The kind the Curve control was last given by the lane.
    int shownCurve { -1 };
    // The tempo the Tempo box was last given by the lane. Its notices may arrive deferred, after
    // the selection changed: only a tempo other than this one was typed by the user.
    float shownTempo { -1.0f };
};
