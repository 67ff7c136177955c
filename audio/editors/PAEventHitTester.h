#pragma once

// Which edit handle of an audio event a mouse position hits (the fade-in
// and fade-out handles, the volume handle, the edges and body of a
// crossfade), which manipulator a press on it starts, and which undoable
// commands the finished drag becomes. The views of one kind share one
// instance, which keeps the handle the last press hit until its drag ends.

#include "gui/geometry/URect.h"

#include <climits>
#include <cstdint>

class GCFMoveManipulator;
class GLineManipulator;
class GManipulator;
class MAudioEvent;
class MEditContext;
class MEvent;
class MTimeView;
class MTimeViewFinder;
class PCurveManipulator;

class PAEventHitTester {
public:
    // Hit kinds.
    static constexpr int fadeInHandle { 0 };
    static constexpr int fadeOutHandle { 1 };
    static constexpr int crossfadeBody { 2 };
    static constexpr int crossfadeLeftEdge { 3 };
    static constexpr int crossfadeRightEdge { 4 };

    // Handles reach this many pixels from their line or edge.
    static constexpr int handleSize { 7 };
    // The event's rectangle leaves this much above and below the volume's span.
    static constexpr int rectInset { 2 };
    // An event at least this high or wide shows its handles unselected.
    static constexpr int editableSize { 24 };
    // A crossfade zone narrower than this is all body; wider, its outer pixels are edges.
    static constexpr int edgeZoneMinimum { 9 };
    static constexpr int edgeZoneWidth { 4 };
    // The volume handle needs this much room between the fades.
    static constexpr int volumeHandleRoom { 29 };
    static constexpr int volumeHandleHalfWidth { 4 };
    static constexpr int volumeHandleHeight { 8 };
    // The row the views measure the volume line from for their cursors.
    static constexpr int cursorTop { 4 };
    // Group members' crossfades this close (seconds) to the pressed one's move along.
    static constexpr double groupTolerance { 0.1 };
    // Fades shorter than this (in the event's units) are none.
    static constexpr double shortestFade { 1.0 };
    // Size modes of a crossfade edge drag: the edge, unsnapped.
    static constexpr std::uint32_t rightEdgeMode { 0x44 };
    static constexpr std::uint32_t leftEdgeMode { 0x41 };
    static constexpr std::uint32_t edgeOptions { 0x4 };

    static constexpr const char* fadeInTitle { "Modify Fade In" };
    static constexpr const char* fadeOutTitle { "Modify Fade Out" };
    static constexpr const char* moveCrossfadeTitle { "Move Crossfade" };
    static constexpr const char* removeCrossfadeTitle { "Remove Crossfade" };

    // The point's y must lie on the volume line or up to the handle's size below it.
    bool hitFadeHandle(MTimeView* view, MAudioEvent* event, const UPoint& point, int volumeY, int* grabOffset);
    bool hitCrossfade(MTimeView* view, MAudioEvent* event, const UPoint& point, URect* zone);
    // For the cursor: a fade handle or a crossfade edge; the recorded hit stays.
    bool hitEditHandle(MTimeView* view, MAudioEvent* event, const UPoint& point, int top);
    bool hitVolumeHandle(MTimeView* view, MAudioEvent* event, const UPoint& point, int top);
    // The area's top and bottom bound the crossfade drags; the finder (may be
    // null) gives the views and contexts of the other selected events.
    GManipulator* createManipulator(MTimeView* view, MAudioEvent* event, const UPoint& point, const URect& area,
                                    MTimeViewFinder* finder);
    // True when the manipulator was one of the hit tester's and is done with.
    bool manipulationFinished(MTimeView* view, GManipulator* manipulator, MTimeViewFinder* finder);

    MAudioEvent* getHitEvent() const { return hitEvent; }
    int getHitKind() const { return hitKind; }
    void clear();

    // y of the volume line in a rectangle for a linear volume (clamped to 0..1).
    static int volumeLineY(const URect& rect, float volume);
    // The rectangle of the event in the view, its top replaced when top is not INT_MIN.
    static bool insetRect(MTimeView* view, MAudioEvent* event, URect& out, int top = INT_MIN);
    static bool isEditableSize(const URect& rect);

private:
    struct Geometry {
        int fadeInEnd { 0 };
        int fadeOutStart { 0 };
        int start { 0 };
        int end { 0 };
    };

    // Columns and global times of the view's time scale.
    static int columnIn(MTimeView* view, double globalSeconds);
    static double timeAt(MTimeView* view, int column);
    // The finder's context of the event, else the view's.
    static MEditContext* contextFor(MTimeViewFinder* finder, MTimeView* view, MEvent* event);
    static Geometry geometryOf(MTimeView* view, MAudioEvent* event, MEditContext* context);
    static bool takesPart(MTimeView* view, MAudioEvent* event, const URect& rect);
    GManipulator* fadeManipulator(MTimeView* view, MAudioEvent* event, const URect& rect, int volumeY, int grab,
                                  MTimeViewFinder* finder);
    void addFadeEvents(PCurveManipulator* manipulator, MTimeView* view, MAudioEvent* event, const URect& rect,
                       int volumeY, URect& limit, MTimeViewFinder* finder);
    GManipulator* volumeManipulator(MTimeView* view, MAudioEvent* event, const UPoint& point);
    GManipulator* crossfadeManipulator(MTimeView* view, const UPoint& point, URect zone, const URect& area,
                                       MTimeViewFinder* finder);
    GManipulator* edgeManipulator(MTimeView* view, const UPoint& point, const URect& zone, URect limit,
                                  MTimeViewFinder* finder);
    GManipulator* bodyManipulator(MTimeView* view, const UPoint& point, const URect& zone, const URect& area,
                                  MTimeViewFinder* finder);
    void addGroupCrossfades(GCFMoveManipulator* manipulator, MTimeView* view, MAudioEvent* first, const URect& zone,
                            MTimeViewFinder* finder);
    bool finishCrossfadeMove(MTimeView* view, GCFMoveManipulator* move, MTimeViewFinder* finder);
    bool finishFade(MTimeView* view, GLineManipulator* line, MTimeViewFinder* finder);

    MAudioEvent* hitEvent { nullptr };  // not retained: the model holds it for the drag
    int hitKind { 0 };
};
