#pragma once

// The event view of the audio part editor: the audio events of one part on
// the editor's time axis, stacked in lanes (an event's lane is its vertical
// value), each drawn by the audio lanes' event drawer with the part of it
// that earlier events of its lane cover shaded. A selected event taller than
// 27 pixels shows its sync point handle, which drags the sync point within
// the event ("Move Sync Point"); Control and Shift with the select tool slip
// an event's content as in the audio lanes. The speaker tool plays the part from the
// press and the scrub tool scrubs it through the editor's previewer.

#include "collect/FSharedHolder.h"
#include "timeedit/MEventViewer.h"

#include <cstdint>
#include <utility>
#include <vector>

class GAction;
class MAudioEvent;
class MAudioPartEvent;
class PAudioPartEditor;
class PArrangeInfoView;
class UZoomValue;

class PAudioPartViewer : public MEventViewer {
    TARVEX_CLASS(PAudioPartViewer)

    static constexpr int laneTickSize { 35 };
    static constexpr double minimumLaneFactor { 4.0 / 7.0 };
    static constexpr double maximumLaneFactor { 20.0 };
    static constexpr double minimumDataZoom { 1.0 };
    static constexpr double maximumDataZoom { 15.0 };
    // Stored lane numbers beyond this are drawn in the nearest lane; no table grows past it.
    static constexpr int highestLane { 1023 };
    // Option bits the viewer adds, and its view flag.
    static constexpr std::uint32_t addedOptions { 0x59800 };
    static constexpr std::uint32_t addedViewFlag { 0x4 };
    // The option bit of sizing that moves the contents.
    static constexpr std::uint32_t sizingMovesContentsOption { 0x4 };
    // Sync point handle.
    static constexpr int syncHandleSize { 12 };
    static constexpr int syncHandleMinimumHeight { 28 };
    static constexpr std::int32_t syncManipulation { 1 };
    static constexpr const char* moveSyncPointTitle { "Move Sync Point" };
    // Event flags.
    static constexpr std::uint32_t lockedEventFlag { 0x40 };
    static constexpr std::uint32_t noSyncHandleFlag { 0x4000 };

    using LaneRanges = std::vector<std::vector<std::pair<int, int>>>;

    PAudioPartViewer();
    PAudioPartViewer(const URect& frame, MEditContext* context, PAudioPartEditor* editor);
    ~PAudioPartViewer() override;

    void setDataZoom(UZoomValue* value);
    UZoomValue* getDataZoom() const { return dataZoom.get(); }
    double getDataZoomFactor() const;
    void setInfoLine(PArrangeInfoView* line);
    void updateInfoLine();
    PAudioPartEditor* getEditor() const { return editor; }
    MAudioPartEvent* getPart() const;

    // ---- Lanes ---------------------------------------------------------------------------------
    // Grows the lanes to one more than the highest lane used; true when they changed.
    bool updateLanes();
    int getLaneCount() const;
    int laneAtY(int y) const;
    int laneTop(int lane) const;
    // An event's lane: its vertical value within 0 .. highestLane.
    static int laneOf(const MEvent* event);
    void fitHeight();

    // ---- Sync point ----------------------------------------------------------------------------
    // The handle's square for a selected, unmuted audio event taller than 27 pixels.
    bool getSyncHandleRect(MEvent* event, URect& out);
    // Where a drag to x puts the sync line: snapped when asked, kept within the event.
    int syncDragX(MAudioEvent* event, int x, bool snap);
    // Moves the event's sync point to x ("Move Sync Point"); false when it stays.
    bool moveSyncPointTo(MAudioEvent* event, int x, bool snap);
    const LaneRanges& getLaneRanges() const { return laneRanges; }

    // ---- Overrides -----------------------------------------------------------------------------
    bool getEventRect(MEvent* event, URect& out) override;
    bool drawEvent(MEvent* event, UDrawPort& port, const URect& box, const URect& clip) override;
    bool drawEvents(UDrawPort& port, const URect& rect) override;
    bool drawBehindEvents(UDrawPort& port, const URect& rect) override;
    bool rowFromPixel(int y, int& row) override;
    bool pixelFromRow(int row, int& y) override;
    int getLastRow() override;
    void update(CmObject* sender, FChangeMessage message) override;
    GManipulator* createManipulatorFor(GTool* tool, const UPoint& point) override;
    bool trackObject(GManipulator* manipulator, const UPoint& point) override;
    bool layoutSubviews(const URect& oldClientRect) override;
    int handleMessage(FMessage* message) override;
    bool mouseMoved(const UPoint& point) override;
    bool mouseDown(const UPoint& point) override;
    bool finishManipulation(GManipulator* manipulator) override;
    // The select tool's cursor kind at the point: 1 sizing or fade handle, 2 volume handle, else 0.
    std::int32_t handleKindAt(const UPoint& point);

private:
    double factor() const;
    int position(int tick) const;
    void drawLaneLines(UDrawPort& port, const URect& rect);
    void drawSyncLine(int x, const URect& eventRect);
    // The speaker and scrub tools (PAudioPartViewerPreview.cpp).
    bool auditionFrom(const UPoint& point);
    bool scrubFrom(const UPoint& point);
    // The select tool's slip with Control and Shift; null when the press is no slip.
    GManipulator* slipManipulator(const UPoint& point);
    static bool drawSlippedEvent(MTimeView* view, MEvent* event, UDrawPort& port, const URect& eventRect,
                                 const URect& clip);
    double partStart() const;
    // The audio functions' categories (PAudioPartViewerCommands.cpp); 0 for others.
    int routeAction(GAction* action, bool query);

    PAudioPartEditor* editor { nullptr };  // owns the viewer through the view tree
    FSharedHolder<UZoomValue> dataZoom;
    PArrangeInfoView* infoLine { nullptr };  // the editor's
    LaneRanges laneRanges;
    // The sync drag in progress.
    int syncX { 0 };
    double syncStart { 0.0 };
};
