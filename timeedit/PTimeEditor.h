#pragma once
// The editor window of every time-based editor: its views share one time
// scale and one horizontal scroll value; it keeps the song-position cursor,
// the autoscroll and snap switches and the visible range, zooms, follows the
// transport and stores its state in window layouts and the defaults store.
#include "collect/CmLinkedList.h"
#include "graphed/GEditor.h"
#include "gui/geometry/URect.h"
#include "transport/TTime.h"
#include <cstdint>

class FDefaults;
class FStream;
class PTimeScale;
class PZoomMemory;
class PTimeView;
class TTimeValue;
class UScrollValue;
class UScrollView;
class UValue;

class PTimeEditor : public GEditor {
    TARVEX_CLASS(PTimeEditor)

    // State flags.
    static constexpr std::uint32_t zoomingFlag { 0x1 };
    static constexpr std::uint32_t forceShowFlag { 0x2 };
    static constexpr std::uint32_t ownTimeFlag { 0x4 };
    static constexpr std::uint32_t trackingFlag { 0x8 };
    static constexpr std::uint32_t autoScrollSuspendedFlag { 0x10 };
    static constexpr std::uint32_t autoScrollPausedFlag { 0x20 };
    static constexpr std::uint32_t positionRestoredFlag { 0x40 };
    static constexpr std::uint32_t redrawDeferredFlag { 0x80 };
    static constexpr std::uint32_t redrawPendingFlag { 0x100 };
    static constexpr std::uint32_t delayedRedrawFlag { 0x200 };
    // Install flags of installTimeView.
    static constexpr std::uint32_t horizontalBarInstall { 0x1 };
    static constexpr std::uint32_t verticalBarInstall { 0x2 };
    static constexpr std::uint32_t zoomControlsInstall { 0x4 };
    static constexpr std::uint32_t verticalZoomInstall { 0x8 };
    static constexpr std::uint32_t fixedHeightInstall { 0x10 };
    // Value tags.
    static constexpr std::int32_t horizontalScrollTag { 1000 };
    static constexpr std::int32_t startTag { 1001 };
    static constexpr std::int32_t endTag { 1002 };
    static constexpr std::int32_t autoScrollTag { 1003 };
    static constexpr std::int32_t zoomInTag { 1004 };
    static constexpr std::int32_t zoomOutTag { 1005 };
    static constexpr int scrollMaximum { 1000000 };
    static constexpr std::uint32_t styleBits { 0x31FF };
    static constexpr int initialCursorColumn { -1000 };
    static constexpr int screenWidthMargin { 400 };
    static constexpr int rulerRowHeight { 30 };
    // The ruler row: the ruler's pane and the format box beside it.
    static constexpr int rulerPaneHeight { 20 };
    static constexpr int rulerBoxHeight { 19 };
    static constexpr std::uint32_t rulerPaneAutosize { 0x500 };
    static constexpr std::uint32_t rulerBoxAutosize { 0x400 };
    static constexpr int zoomSliderLength { 80 };
    // The zoom memory's menu, right of its two buttons.
    static constexpr int zoomMemoryMenuWidth { 90 };
    static constexpr int scrollBarMetric { 6 };
    static constexpr std::uint32_t paneStyle { 0x50 };
    static constexpr std::uint32_t zoomOutButtonStyle { 144 };
    static constexpr std::uint32_t zoomInButtonStyle { 160 };
    static constexpr std::uint32_t horizontalSliderStyle { 16 };
    static constexpr std::uint32_t verticalSliderStyle { 2 };
    static constexpr int minimumWidth { 300 };
    static constexpr int minimumHeightExtra { 100 };
    static constexpr std::uint32_t redrawDelayMs { 300 };
    static constexpr std::uint32_t zoomRedrawDelayMs { 200 };
    static constexpr double zoomInFactor { 0.8333333333333334 };
    static constexpr double zoomOutFactor { 1.2 };
    static constexpr double earliestStartSeconds { 86400.0 };
    // Messages and commands.
    static constexpr const char* willScrollMessage { "WillScroll" };
    static constexpr const char* horizontalScrollMessage { "HorizontalScroll" };
    static constexpr const char* locateMessage { "Locate" };
    static constexpr const char* timeAttribute { "Time" };
    static constexpr const char* getSnapRangeMessage { "GetSnapRange" };
    static constexpr const char* resultAttribute { "Result" };
    static constexpr std::int32_t contextMenuMessage { 2005 };
    static constexpr const char* contextMenuAttribute { "ContextMenu" };
    static constexpr const char* toolCategory { "Tool" };
    static constexpr const char* editCategory { "Edit" };
    static constexpr const char* zoomInCommand { "Zoom In" };
    static constexpr const char* zoomOutCommand { "Zoom Out" };
    static constexpr const char* zoomFullCommand { "Zoom Full" };
    static constexpr const char* autoscrollCommand { "Autoscroll" };
    static constexpr const char* snapCommand { "Snap On/Off" };
    static constexpr const char* nextToolCommand { "Next Tool" };
    static constexpr const char* previousToolCommand { "Previous Tool" };
    static constexpr int toolCommandCount { 10 };
    // Preferences, in the defaults section "PTimeEditor".
    static constexpr const char* preferenceSection { "PTimeEditor" };
    static constexpr const char* stationaryCursorsKey { "Stationary Cursors" };
    static constexpr const char* colorizeBackgroundKey { "Colorize Event Background" };
    static constexpr const char* quickZoomKey { "Quick Zoom" };
    static constexpr const char* startUpHookName { "PTimeEditor" };

    PTimeEditor();
    PTimeEditor(const URect& frame, std::uint32_t style);
    ~PTimeEditor() override;

    // Panes and views.
    virtual bool installTimeView(PTimeView* view, const URect& frame, std::uint32_t flags);
    virtual bool removeTimeView(PTimeView* view);
    virtual bool createTimeScale(const URect& contentRect);
    virtual bool attachTimeContext();
    bool insertPane(UView* view, int gap, std::uint32_t side);
    bool removePane(UView* view, int gap, std::uint32_t side);
    UScrollView* findScrollViewOf(const UView* view) const;
    // The content pane: the first pane after the time-scale row.
    UScrollView* getContentPane() const;

    // Visible range, zoom and following (PTimeEditorRange.cpp).
    virtual bool setVisibleRange(const TTime& start, const TTime& end, bool redraw);
    virtual bool getVisibleRange(TTime& start, TTime& end) const;
    virtual bool zoomByFactor(const TTime& centre, float factor, bool redraw, bool centred);
    virtual bool zoomTo(const TTime& centre, float zoom, bool redraw, bool centred);
    virtual bool zoomStep(bool in);
    virtual void updateRange(bool redraw);
    virtual void fitRange();
    virtual bool followPosition(const TTime& time);
    void getEarliestViewStart(TTime& out) const;
    void getLatestViewEnd(TTime& out) const;

    virtual TTimeValue* getStartValue() const { return startValue; }
    virtual TTimeValue* getEndValue() const { return endValue; }
    virtual void getRangeStart(TTime& out) const;
    virtual void getRangeEnd(TTime& out) const;
    virtual void setRedrawDeferred(bool on);
    virtual bool isRedrawDeferred() const { return stateFlags & redrawDeferredFlag; }
    virtual UValue* getAutoScrollValue() const { return autoScrollValue; }
    virtual void setAutoScroll(bool on);
    virtual bool makeDisplayDomain(TTimeDomain& out, std::int32_t format);

    // Overrides.
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool tick() override;
    bool layoutSubviews(const URect& oldClientRect) override;
    bool setSubviewFrame(UView* subview, const URect& rect, bool invalidate) override;
    void activate() override;
    void focusGained() override;
    UView* getFocusView() override;
    void setManipulating(bool on) override { setTracking(on); }
    bool storeGeometry(FStream* stream) override;
    bool restoreGeometry(FStream* stream) override;

    // Stored defaults (PTimeEditorState.cpp).
    static void initDefaults(FDefaults* section, std::uint32_t flags);
    void saveDefaults(FDefaults* section, std::uint32_t flags);
    void loadDefaults(FDefaults* section, std::uint32_t flags);

    PTimeScale* getTimeScale() const { return timeScale; }
    UScrollValue* getHorizontalScrollValue() const { return horizontalScroll; }
    UValue* getSnapValue() const { return snapValue; }
    bool isSnapOn() const;
    bool isOwnTime() const { return stateFlags & ownTimeFlag; }
    void setOwnTime(bool on);
    void setTracking(bool on) { setStateFlag(trackingFlag, on); }
    void setAutoScrollSuspended(bool on);
    bool isRedrawPending() const { return stateFlags & (redrawPendingFlag | delayedRedrawFlag); }
    void setRedrawPending() { stateFlags |= redrawPendingFlag; }
    void setZoomLocations(CmObject* list);
    CmObject* getZoomLocations() const { return zoomLocations; }
    PZoomMemory* getZoomMemory() const { return zoomMemory; }
    std::uint32_t getStateFlags() const { return stateFlags; }
    void setStateFlag(std::uint32_t bit, bool on) { stateFlags = on ? (stateFlags | bit) : (stateFlags & ~bit); }
    int getCursorColumn() const { return cursorColumn; }
    const TTime& getCursorTime() const { return cursorTime; }
    const URect& getContentRect() const { return contentRect; }
    UView* getPaneContainer() const { return paneContainer; }
    UView* getTimeRuler() const { return timeRuler; }
    const CmLinkedList& getPanes() const { return panes; }
    // The centre of zooms: the cursor time in own time, else the transport's position.
    void getZoomCentre(TTime& out) const;
    // The column of the time on the shared scale.
    std::int32_t columnOf(const TTime& time) const;
    // Program-wide preferences.
    static bool isStationaryCursors() { return stationaryCursors; }
    static void setStationaryCursors(bool on) { stationaryCursors = on; }
    static bool isQuickZoom() { return quickZoom; }
    static void setQuickZoom(bool on) { quickZoom = on; }
    static bool isColorizeEventBackground() { return colorizeEventBackground; }
    static void setColorizeEventBackground(bool on) { colorizeEventBackground = on; }
    // The flags themselves, for the preferences bound to them.
    static bool* stationaryCursorsFlag() { return &stationaryCursors; }
    static bool* quickZoomFlag() { return &quickZoom; }
    // The key commands of the tools and of zooming, with their default keys.
    static void registerKeyCommands();
    // The start-up hook: key commands, the preferences and the layout options "Zoom" and "Position".
    static bool startUp();
    // The settings in the defaults store (the preferences keep them once registered).
    static void loadPreferences();
    static void savePreferences();
    // The stamp of the tick clock that all time editors share.
    static std::uint32_t getStamp() { return stamp; }
    static void renewStamp();

protected:
    void setTimeRuler(UView* ruler) { timeRuler = ruler; }
    // The ruler row at the top of the pane container: the ruler in a pane
    // that follows the horizontal scroll value, the box right of it; the
    // ruler becomes one of the editor's views.
    void installTimeRuler(PTimeView* ruler, UView* box);

private:
    void createValues();
    void bringScaleRange();
    void paintNow();
    void placeZoomControls(UScrollView* pane);
    // The zoom memory strip at the left end of the first pane's horizontal
    // scroll bar, once there are both the pane and the project's locations.
    void placeZoomMemory();
    void placeVerticalSlider(PTimeView* view, UScrollView* pane, const URect& frame, std::uint32_t flags);
    void applyVisibleRange(const TTime& start, const TTime& end);
    void setScrollColumn(int column);
    void moveCursors(int column);
    void turnPage(int column, const URect& visible);
    int onScale();
    int onValue(UValue* value);
    int onLocate(FMessage* message);
    int onWillScroll(FMessage* message);
    int onContextMenu(FMessage* message);
    int onAction(FMessage* message, bool query);
    int onToolAction(const char* name, bool query);
    int onEditAction(const char* name, bool query);
    int onGetSnapRange(FMessage* message);
    bool transportRunning() const;
    bool readBlock(FStream* stream, bool withZoom);
    void restoreZoomOnly(double seconds);

    CmObject* zoomLocations { nullptr };
    PZoomMemory* zoomMemory { nullptr };  // a subview of the first pane
    int cursorColumn { initialCursorColumn };
    TTime cursorTime;
    UValue* autoScrollValue { nullptr };
    UValue* snapValue { nullptr };
    URect contentRect;
    CmLinkedList panes;
    PTimeScale* timeScale { nullptr };
    UView* timeRuler { nullptr };
    UView* paneContainer { nullptr };
    UScrollValue* horizontalScroll { nullptr };
    TTimeValue* startValue { nullptr };
    TTimeValue* endValue { nullptr };
    std::uint32_t stateFlags { 0 };
    UValue* zoomInValue { nullptr };
    UValue* zoomOutValue { nullptr };

    static inline bool stationaryCursors { false };
    static inline bool quickZoom { false };
    static inline bool colorizeEventBackground { false };
    static inline std::uint32_t stamp { 0 };
};
