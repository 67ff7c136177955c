#pragma once
// The mouse gesture of the range tool from press to release: it spans, extends
// or toggles a range selection's time and rows, snapping times to the view's
// grid, scrolling the view after the mouse and redrawing what changed.
#include "graphed/GManipulator.h"
#include "transport/TTime.h"
#include <cstdint>

class PRangeSelection;
class PTimeView;
class UPressTracker;
class UScale;

class PRangeSelectManipulator : public GManipulator {
    TARVEX_CLASS(PRangeSelectManipulator)

    // Mode bits.
    static constexpr std::uint32_t extendMode { 0x1 };
    static constexpr std::uint32_t rowsOnlyMode { 0x2 };
    static constexpr std::uint32_t timeOnlyMode { 0x4 };
    static constexpr std::uint32_t toggleRowsMode { 0x8 };
    // A press inside a range becomes a time drag past this many pixels.
    static constexpr int dragThreshold { 2 };

    PRangeSelectManipulator() = default;
    PRangeSelectManipulator(GViewer* view, const UPoint& point, UScale* verticalScale, std::uint32_t mode);

    bool track() override;
    virtual int getFirstRow() const { return anchorRow < currentRow ? anchorRow : currentRow; }
    virtual int getLastRow() const { return anchorRow < currentRow ? currentRow : anchorRow; }

    // The earlier and the later of anchor and current time; they mark in the
    // selection whether the anchor is its start.
    TTime getStartTime() const;
    TTime getEndTime() const;
    int rowAtPixel(int y) const;
    void snap(TTime& time, int y) const;
    std::uint32_t getMode() const { return mode; }
    int getAnchorRow() const { return anchorRow; }
    const TTime& getAnchorTime() const { return anchorTime; }
    const TTime& getCurrentTime() const { return currentTime; }

private:
    PTimeView* timeView() const;
    PRangeSelection* range() const;
    void beginNew(PRangeSelection* selection);
    void beginExtend(PRangeSelection* selection, UPressTracker& tracker);
    bool extendRows(PRangeSelection* selection);
    void toggleRow(PRangeSelection* selection);
    void spanRows(PRangeSelection* selection);
    bool waitForTimeDrag(UPressTracker& tracker);
    void extendTime(PRangeSelection* selection);
    void follow(PRangeSelection* selection, UPressTracker& tracker);
    void timeAt(int x, int y, TTime& out) const;

    TTime anchorTime;
    TTime currentTime;
    int anchorRow { 0 };
    int currentRow { 0 };
    std::uint32_t mode { 0 };
    UScale* verticalScale { nullptr };
    // Between steps of the drag.
    TTime lastTime;
    int lastRow { 0 };
    TTime pressedStart;
    TTime pressedEnd;
    bool pressedInside { false };
};
