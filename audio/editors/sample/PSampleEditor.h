#pragma once

// The sample editor: the window in which one clip is looked at and changed
// down to single samples, opened for a clip of the pool (clip mode) or for
// an audio event (then the event's bounds and sync point are edited too).
// Panes around the waveform view: tool bar, overview frame, time scale,
// level scale, region list, info line and a vertical scroll bar. It stores
// its display switches in the defaults section "PSampleEditor" and a state
// record in window layouts, and follows its clip, event, pool and previewer.

#include "audio/editors/sample/PSampleEditorState.h"
#include "collect/FSharedHolder.h"
#include "timeedit/MTimeEditor.h"

#include <cstdint>

class FDefaults;
class GAction;
class GContextMenu;
class UMenuBar;
class GFilteredActionProcessor;
class MAudioEvent;
class PAudioClip;
class PPool;
class PPreviewer;
class PSampleEditorActionFilter;
class PSelectionEdit;
class PSampleViewer;
class UFrame;
class UIntValue;
class UScale;
class UScrollBar;
class UScrollValue;
class UToolBar;
class USeparatorView;

class PSampleEditor : public MTimeEditor {
    TARVEX_CLASS(PSampleEditor)

    static constexpr const char* section { "PSampleEditor" };
    static constexpr const char* startUpHookName { "PSampleEditor" };
    static constexpr const char* clipClass { "PAudioClip" };
    static constexpr const char* eventClass { "MAudioEvent" };
    static constexpr const char* editorViewName { "Audio Clip Editor" };
    static constexpr const char* clipViewName { "Audio Clip View" };
    static constexpr std::int32_t clipViewKind { 200 };
    static constexpr const char* titlePrefix { "Sample Editor: " };
    static constexpr const char* helpTopic { "sampleeditor" };
    static constexpr const char* selectRegionMessage { "Select Region Marker" };
    static constexpr const char* markerAttribute { "Marker" };

    // Keys of the section; two keep their historical spelling.
    static constexpr const char* showLoopsKey { "Show Loops" };
    static constexpr const char* showHitpointsKey { "Show Hitpoints" };
    static constexpr const char* showPitchEventsKey { "Show Pitch Events" };
    static constexpr const char* showInfoKey { "Show Info" };
    static constexpr const char* showRegionsKey { "Show Regions" };
    static constexpr const char* showAudioEventKey { "Show Audio EVent" };
    static constexpr const char* snapStateKey { "Snap State" };
    static constexpr const char* showLevelScaleKey { "Show Level Scale" };
    static constexpr const char* showZeroAxisKey { "Show Zero Axis" };
    static constexpr const char* showHalfLevelAxisKey { "Show Half LevelAxis" };
    static constexpr const char* levelScaleModeKey { "Level Scale Mode" };
    static constexpr const char* verticalZoomKey { "Vertical Zoom" };
    static constexpr const char* verticalScrollKey { "Vertical Scroll" };
    static constexpr const char* regionViewWidthKey { "Region View Width" };

    // Geometry.
    static constexpr int initialLeft { 80 };
    static constexpr int initialTop { 80 };
    static constexpr int initialRight { 580 };
    static constexpr int initialBottom { 410 };
    static constexpr std::uint32_t editorStyle { 2048 };
    static constexpr int toolBarRows { 30 };
    static constexpr int overviewBottom { 68 };
    static constexpr int infoLineHeight { 25 };
    static constexpr int levelScaleWidth { 35 };
    static constexpr int defaultRegionWidth { 250 };
    static constexpr int smallestRegionWidth { 100 };
    static constexpr int rulerRows { 20 };
    static constexpr int scrollBarBottomGap { 80 };
    static constexpr std::uint32_t viewerInstall { 13 };
    static constexpr std::uint32_t sizeGripStyle { 0x800 };

    // Vertical zoom and scroll.
    static constexpr double smallestZoom { 0.9 };
    static constexpr double largestZoom { 15.0 };
    static constexpr int initialScrollMaximum { 10 };
    static constexpr int scrollSmallStep { 10 };
    static constexpr int scrollLargeStep { 50 };
    // The finest time scale: 20 pixels per frame.
    static constexpr double pixelsPerFrameLimit { 20.0 };
    static constexpr float smallestPreviewGain { 0.2f };
    // Previews: a selection this long plays itself; a cursor this close to the end plays from the start.
    static constexpr std::int64_t previewSelectionFrames { 200 };
    static constexpr std::int64_t previewEndGuard { 20 };
    static constexpr std::int64_t minimumZoomFrames { 10 };
    static constexpr const char* postPreviewMessage { "Post Preview" };
    static constexpr const char* restartPreviewMessage { "RestartPreview" };
    static constexpr const char* timeAttribute { "Time" };
    static constexpr const char* poolCheckMessage { "Check Pool Clip" };

    // Value tags and menu item ids.
    static constexpr std::int32_t audioEventItem { 5000 };
    static constexpr std::int32_t levelScaleItem { 5001 };
    static constexpr std::int32_t zeroAxisItem { 5002 };
    static constexpr std::int32_t halfLevelAxisItem { 5003 };
    static constexpr std::int32_t playTag { 20013 };
    static constexpr std::int32_t loopTag { 20014 };
    static constexpr std::int32_t levelScaleShownTag { 5001 };
    static constexpr std::int32_t verticalScrollTag { 5004 };
    static constexpr std::int32_t showInfoTag { 20004 };
    static constexpr std::int32_t showRegionsTag { 20011 };

    // Time editor flag bits of this window.
    static constexpr std::uint32_t scrubbingFlag { 0x2 };
    static constexpr std::uint32_t clipModeFlag { 0x4 };
    static constexpr std::uint32_t cursorFromTransportFlag { 0x20 };
    static constexpr std::uint32_t restartPendingFlag { 0x80 };

    PSampleEditor();
    PSampleEditor(PAudioClip* clip, MEditContext* context);
    PSampleEditor(MAudioEvent* event, MEditContext* context);
    ~PSampleEditor() override;

    // The start-up hook: the views of clips and audio events, the factory and the section's defaults.
    static bool registerSampleEditorViews();
    static void initDefaults(FDefaults* values);
    // Null for a clip that is recording, empty or not available, and for other models.
    static PSampleEditor* createSampleEditor(CmObject* model, MEditContext* context);
    static bool canEdit(PAudioClip* clip);

    // The window title: "Sample Editor: " and the text.
    void setEditorTitle(const char* text);
    void refreshTitle();
    GActionProcessorBase* getActionProcessor() const override;
    float getPreviewGain() const;
    void showRegionView(bool show, bool relayout);
    void showInfoLine(bool show);
    void showLevelScale(bool show);
    void updateVerticalScroll(bool notify);
    int getVerticalOffset() const;
    void setZoomLimit();
    bool storeGeometry(FStream* stream) override;
    bool restoreGeometry(FStream* stream) override;
    // The record after the time editor's state.
    void fillState(PSampleEditorState& state) const;
    void applyState(const PSampleEditorState& state);

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    // A drag still running in the view ends without effect once this has run.
    void destroy() override;
    bool isClosing() const { return closing; }
    // Submits the command to the window as the command table would.
    int sendAction(const char* category, const char* name);
    // Asks whether the command can be done: 1, -1, or 0 when nobody handles it.
    int queryAction(const char* category, const char* name);
    UMenuBar* createMenuBar();
    void addElementsMenu(GContextMenu* menu);

    // Previews (PSampleEditorPreview.cpp).
    bool startPreview();
    bool playRange(std::int64_t start, std::int64_t count);
    // Switches the Play button as the user would.
    void switchPlay(bool on);
    bool ownsPreview() const;
    std::int64_t getCursorFrame() const;
    void setCursorFrame(std::int64_t frame);
    UValue* getPlayValue() const { return playValue.get(); }
    UValue* getLoopValue() const { return loopValue.get(); }

    bool isClipMode() const { return getStateFlags() & clipModeFlag; }
    PAudioClip* getClip() const { return clip.get(); }
    MAudioEvent* getEvent() const { return event; }
    PSampleViewer* getViewer() const { return viewer; }
    PPool* getPool() const;
    PPreviewer* getPreviewer() const { return previewer; }
    std::int64_t getPreviewStart() const { return previewStart; }
    void setPreviewStart(std::int64_t frame) { previewStart = frame; }
    UScale* getVerticalZoomScale() const { return zoomScale.get(); }
    UScrollValue* getVerticalScrollValue() const { return scrollValue.get(); }
    UValue* getShowInfoValue() const { return showInfoValue.get(); }
    UValue* getShowRegionsValue() const { return showRegionsValue.get(); }
    UValue* getShowAudioEventValue() const { return showAudioEventValue.get(); }
    // The tool bar's display of the frame under the pointer (1-based).
    UIntValue* getCursorValue() const { return cursorValue.get(); }
    UValue* getLevelScaleShownValue() const { return levelScaleShown.get(); }
    UView* getInfoLine() const { return infoLine; }
    UView* getRegionView() const { return regionView; }
    UView* getLevelScale() const { return levelScale; }
    UView* getOverview() const { return overview; }
    PSelectionEdit* getSelectionEdit() const { return selectionEdit; }
    UFrame* getOverviewFrame() const { return overviewFrame; }
    USeparatorView* getRegionSeparator() const { return regionSeparator; }
    UScrollBar* getVerticalScrollBar() const { return verticalScrollBar; }
    bool isInfoLineShown() const;
    bool isRegionViewShown() const;
    bool isLevelScaleShown() const;
    int getRegionWidth() const { return regionWidth; }
    int getLevelScaleMode() const;
    PSampleEditorActionFilter* getEditClips() const { return editClips; }

private:
    static FDefaults* sectionValues();
    static int margin();

    // Building (PSampleEditor.cpp).
    void buildWindow();
    void watchModel();
    URect waveformPane(bool info, bool regions, bool scale) const;
    void buildValues(FDefaults* values);
    void buildLevelScale(const URect& pane, FDefaults* values);
    void buildViewer(FDefaults* values);
    void buildScrollBar(FDefaults* values);
    UToolBar* createToolBar();
    void addCursorDisplay(UToolBar* bar, int x);
    void buildOverview();
    void buildInfoLine();
    void buildRegionView();
    void addRegionSeparator();
    void buildHistory();
    URect regionRect() const;

    // Commands (PSampleEditorCommands.cpp).
    static constexpr int notRouted { 0x7FFF };
    int routeMessage(FMessage* message);
    int editorCommand(GAction* action, bool query);
    int mediaCommand(const char* name, bool query);
    int zoomFull(bool query);
    int zoomToSelection(bool query);
    int zoomToEvent(bool query);
    int onMenuItem(std::int32_t tag);
    // Top-level document windows carry their own menu bar; in the frame the application's serves.
    void installMenuBar();
    // Previews.
    int transportCommand(const char* name, bool query);
    int clipTransport(const char* name);
    std::int64_t rollFrames(bool pre) const;
    void onPlayValue();
    void followPreviewer();
    void followPreviewPosition();
    int onPostPreview();
    int onRestartPreview(FMessage* message);

    // Following the model (PSampleEditorUpdate.cpp).
    void onPoolChanged();
    int onPoolCheck();
    void onSampleRateChanged();
    void onProjectChanged();
    void onClipChanged(FChangeMessage message);
    void switchToClip(PAudioClip* newClip);
    void rebindToLinkedEvent();
    void postCloseWindow();
    int onSelectRegion(FMessage* message);
    void writeSection();
    void leaveModel();

    FSharedHolder<UValue> playValue;
    FSharedHolder<UValue> loopValue;
    UView* infoLine { nullptr };  // the editor's reference; the view tree holds another while shown
    UView* regionView { nullptr };  // likewise
    UFrame* overviewFrame { nullptr };  // in the view tree
    UView* overview { nullptr };  // in the overview frame
    UView* levelScale { nullptr };  // likewise
    PSelectionEdit* selectionEdit { nullptr };  // in the tool bar
    USeparatorView* regionSeparator { nullptr };  // in the view tree while the region list shows
    PSampleViewer* viewer { nullptr };  // in the view tree
    PSampleEditorActionFilter* editClips { nullptr };  // the action processor's filter owns it
    FSharedHolder<PAudioClip> clip;
    MAudioEvent* event { nullptr };  // retained
    PPool* pool { nullptr };  // retained
    PPreviewer* previewer { nullptr };  // the studio's
    CmObject* rateSetting { nullptr };  // the project root, a dependent of its sample rate
    std::int64_t previewStart { 0 };
    FSharedHolder<UValue> showInfoValue;
    FSharedHolder<UValue> showRegionsValue;
    FSharedHolder<UValue> showAudioEventValue;
    FSharedHolder<UValue> levelScaleShown;
    FSharedHolder<UIntValue> cursorValue;
    FSharedHolder<UScale> zoomScale;
    FSharedHolder<UScrollValue> scrollValue;
    FSharedHolder<GFilteredActionProcessor> actionProcessor;
    UScrollBar* verticalScrollBar { nullptr };  // in the view tree
    int regionWidth { defaultRegionWidth };
    int levelScaleMode { 0 };
    double knownSampleRate { 0.0 };
    bool closing { false };
    bool idleRegistered { false };
};
