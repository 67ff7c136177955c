#pragma once
// The base of every editor view whose horizontal axis is time: it converts
// through the editor's shared time scale, draws the grid, the song-position
// cursor (by inverting pixels) and the range-selection highlight, snaps drag
// points and times, repaints through an off-screen buffer, scrolls by wheel
// and moves a range selection by keys.
#include "collect/FSharedHolder.h"
#include "graphed/GViewer.h"
#include "gui/drawing/UBrush.h"
#include "gui/geometry/URect.h"
#include "timeedit/PSnapEvent.h"
#include <cstdint>
#include <vector>

class CmContainer;
class PRangeSelection;
class PTimeEditor;
class PTimeScale;
class TTime;
class UDrawPort;
class UScale;
class UScrollView;

class PTimeView : public GViewer {
    TARVEX_CLASS(PTimeView)

    // Viewer flag bits.
    static constexpr std::uint16_t autoSelectAllowedFlag { 0x04 };
    static constexpr std::uint16_t cursorShownFlag { 0x08 };
    static constexpr int initialMinimumGridKind { 2 };
    static constexpr int initialCursorPosition { -100000 };
    static constexpr int backgroundBrushIndex { 17 };
    static constexpr std::uint32_t rangeSelectionRgb { 0x587D90 };
    static constexpr int defaultCursorWidth { 2 };
    static constexpr int minCursorWidth { 1 };
    static constexpr int maxCursorWidth { 4 };
    static constexpr double defaultEndSeconds { 10.0 };
    static constexpr int wheelDivisor { 5 };
    static constexpr double verticalZoomStep { 0.05 };
    static constexpr int scrollMargin { 20 };
    static constexpr int navigationInset { 10 };
    // "Navigation" directions.
    static constexpr std::int32_t leftDirection { 11 };
    static constexpr std::int32_t upDirection { 12 };
    static constexpr std::int32_t rightDirection { 13 };
    static constexpr std::int32_t downDirection { 14 };
    // Drag package flag: the drop keeps the start's x.
    static constexpr std::uint16_t keepColumnDragFlag { 0x04 };
    static constexpr const char* preferenceSection { "PTimeView" };
    static constexpr const char* autoSelectKey { "Auto Select Events under Cursor" };
    static constexpr const char* cursorWidthKey { "Cursor Width" };
    static constexpr const char* locateOnClickKey { "Locate When Clicked in Empty Space" };

    PTimeView();
    PTimeView(const URect& frame, CmObject* model);
    ~PTimeView() override;

    // Time range; the base has none (0 to 10 s, false).
    virtual bool getStartTime(TTime& out);
    virtual bool getEndTime(TTime& out);
    virtual UScale* getVerticalScale() const { return verticalScale; }
    virtual bool setVerticalScale(UScale* scale);
    virtual PTimeScale* getTimeScale() const { return timeScale.get(); }
    virtual bool setTimeScale(PTimeScale* scale);
    // Widens or narrows the frame to the time range; true when it changed.
    virtual bool fitWidthToTimeRange();
    virtual bool setViewTag(std::int32_t tag);
    virtual std::int32_t getViewTag() const { return viewTag; }
    virtual bool drawGrid(UDrawPort& port, const URect& rect);
    // Fills, then the range selection; true when a range selection was drawn.
    virtual bool drawBackground(UDrawPort& port, const URect& rect);
    virtual void setCursorVisible(bool on);
    virtual void setCursorPosition(int x, bool redraw);
    virtual void drawCursor(const URect& updateRect, int x);
    virtual void selectEventsUnderCursor(int x, bool force);
    virtual void timeToPixel(const TTime& time, std::int32_t& column) const;
    virtual void pixelToTime(std::int32_t column, TTime& out) const;
    // What this class's own timeToPixel and pixelToTime answer for a time in seconds.
    std::int32_t columnOfSeconds(double seconds) const;
    double secondsAtColumn(std::int32_t column) const;
    // Whether the scale counts seconds, with its start and zoom (PTimeScale::isLinearInSeconds).
    bool isLinearInSeconds(double& start, double& secondsPerColumn) const;
    virtual bool editorActivated() { return true; }
    virtual bool getRangeSelectionRect(URect& out);
    virtual bool setRangeSelectionRect(const URect& rect);
    virtual bool collectObjectsInRangeSelection(CmContainer& objects);
    // The row and context arguments are for subclasses.
    virtual bool snapTime(TTime& time, std::int32_t row, CmObject* context);
    // The events a snapper may snap to, in start order; false when the view
    // offers none (the base shows no events).
    virtual bool getSnapEvents(std::vector<PSnapEvent>&) { return false; }
    virtual bool hideSelection(GSelection* selection);
    virtual bool showSelection(GSelection* selection);

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool drawSubviews(const URect& updateRect) override;
    bool redrawRect(const URect& rect) override;
    int drop(const UPoint& point, UDragPack* pack) override;
    void setTool(GTool* tool) override;
    bool getSelectionRect(GSelection* selection, URect& out) override;
    // The snapping of drag points: x onto the time grid, y onto its row's top.
    bool constrainPoint(UPoint& point, CmObject* context) override;

    bool isSnapOn() const;
    void setBackgroundBrush(const UBrush& brush) { background = brush; }
    const UBrush& getViewBackground() const { return background; }
    void scrollToObject(CmObject* object);
    int getCursorPosition() const { return cursorPosition; }
    bool isCursorVisible() const { return getViewerFlags() & cursorShownFlag; }
    void setMinimumGridKind(int kind) { minimumGridKind = kind; }
    int getMinimumGridKind() const { return minimumGridKind; }
    PTimeEditor* getTimeEditor() const;
    PRangeSelection* getRangeSelection();
    // The scroll view that holds this view, through the superviews; null without one.
    UScrollView* findScrollView() const;

    // Program-wide settings.
    static int getCursorWidth() { return cursorWidth; }
    // Clamped to 1 to 4; invalidates the time views when the width changes.
    static void setCursorWidth(int width);
    static bool isAutoSelect() { return autoSelect; }
    static void setAutoSelect(bool on) { autoSelect = on; }
    static bool isLocateOnClick() { return locateOnClick; }
    static void setLocateOnClick(bool on) { locateOnClick = on; }
    // The flags themselves, for the preferences bound to them.
    static bool* autoSelectFlag() { return &autoSelect; }
    static bool* locateOnClickFlag() { return &locateOnClick; }
    // The settings in the defaults store (the preferences keep them once registered).
    static void loadPreferences();
    static void savePreferences();
    // The columns the cursor strip at x covers: [left, right).
    static void cursorStrip(int x, int& left, int& right);
    // Whether the view can draw now; the device asked for is let go at once.
    bool hasDrawDevice();

private:
    void invertStrip(int x, const URect& within);
    void paintInto(UDrawPort& port, const URect& updateRect);
    bool paintOffscreen(const URect& rect);
    int onNavigation(FMessage* message);
    int onWheel(FMessage* message);
    int onVerticalZoom(bool zoomIn, bool query);
    bool moveRangeByRow(PRangeSelection* range, int direction);
    void followDrop(PRangeSelection* range, const UPoint& from, const UPoint& to);
    bool keepsSelection(GTool* tool);

    int minimumGridKind { initialMinimumGridKind };
    std::int32_t viewTag { 0 };
    FSharedHolder<PTimeScale> timeScale;
    UScale* verticalScale { nullptr };
    URect rangeSelectionRect;
    UBrush background;
    int cursorPosition { initialCursorPosition };
    // While the view paints, showing the selection must not repaint it again.
    bool painting { false };

    static inline int cursorWidth { defaultCursorWidth };
    static inline bool autoSelect { false };
    static inline bool locateOnClick { false };
};

// Four vertical lines at the rectangle's left edge: the divider of event viewers.
void drawSeparator(UDrawPort& port, const URect& rect);
