#pragma once

// The project window: the main editor of one open project. Its track lanes
// sit on the time scale with the track headers at the left, the project's
// values above them and the record time left on disk below; it asks to save
// before closing, keeps its state in the defaults and the window layout, and
// answers the project's commands.

#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "timeedit/MTimeEditor.h"

#include <cstdint>
#include <string>

class FDefaults;
class GAction;
class GToolGroup;
class MQuantizePresetValue;
class MEditContext;
class PArrangement;
class PSnapper;
class PTrackControlList;
class PTrackList;
class PTrackViewList;
class UIntValue;
class UOptionMenu;
class USlider;
class UMenuBar;
class UStringValue;
class UTextDisplay;
class UToolBar;

class PArrangeWindow : public MTimeEditor {
    TARVEX_CLASS(PArrangeWindow)

    static constexpr const char* helpTopic { "projectwindow" };
    static constexpr const char* startUpHookName { "PArrangeWindow" };
    static constexpr const char* defaultsSection { "PArrangeWindow" };
    static constexpr const char* showInfoKey { "Show Info" };
    static constexpr const char* snapStateKey { "Snap State" };
    static constexpr const char* snapModeKey { "Snap Mode" };
    static constexpr const char* titleFormat { "%s Project - %s" };
    static constexpr const char* recordTimeFormat { "Max Record Time: %dh %02dmin" };
    static constexpr std::uint32_t editorFlags { 0x800 };
    // The window kind of the tempo track editor.
    static constexpr int masterTrackKind { 4 };
    static constexpr int markerWindowKind { 1 };
    static constexpr int trackMixerKind { 2 };
    static constexpr const char* trackMixerWindowClass { "PTrackMixerWindow" };
    static constexpr int browserKind { 3 };
    // The browser window is made by name and built by this message with the root as "Model".
    static constexpr const char* browserClass { "PArrExplorer" };
    static constexpr const char* openBrowserMessage { "Open Browser Window" };
    static constexpr const char* autoFadeEditorClass { "PAutoFadeEditor" };
    static constexpr const char* runAutoFadesMessage { "Run Auto Fades" };
    static constexpr const char* browserWindowAttribute { "Window" };
    static constexpr int trackSheetKind { 6 };
    static constexpr int initialLeft { 20 };
    static constexpr int initialTop { 50 };
    static constexpr int initialRight { 545 };
    static constexpr int initialBottom { 370 };
    static constexpr int columnWidth { 160 };
    static constexpr int columnFrameWidth { 164 };
    static constexpr int valueHeight { 18 };
    static constexpr int infoLineHeight { 28 };
    static constexpr int rulerRowHeight { 20 };
    static constexpr int valueFontIndex { 5 };
    static constexpr int valueColorIndex { 3 };
    static constexpr std::int32_t valueTag { 5 };
    static constexpr std::int32_t showInfoTag { 20004 };
    static constexpr std::uint32_t timeViewInstall { 7 };
    static constexpr std::uint16_t rootTracksFlag { 0x8 };
    // Tool bar: the snap and quantize frames and their option menus.
    static constexpr int snapFrameWidth { 130 };
    // From the nudge palette's left edge to the zero-crossing switch.
    static constexpr int zeroCrossingOffset { 205 };
    static constexpr int quantizeFrameWidth { 150 };
    static constexpr int toolFrameHeight { 28 };
    static constexpr int quantizeTitleWidth { 80 };
    static constexpr std::uint16_t toolMenuStyle { 1025 };
    // Pane sliders at the ends of the scroll bars.
    static constexpr int sliderRoom { 60 };
    // Stored window state.
    static constexpr std::uint32_t geometryTag { 0x9AF6C051 };
    static constexpr std::uint32_t olderGeometryTag { 0x49BF60E4 };
    // The record time is refreshed from the tick at most this often.
    static constexpr std::uint32_t recordTimeInterval { 15000 };
    static constexpr std::int32_t menuChosenMessage { 1002 };
    static constexpr std::int32_t hideInfoItem { 1000 };
    static constexpr std::int32_t showInfoItem { 1001 };
    // Told to the application when the window goes, with the document.
    static constexpr const char* closedMessage { "Project Window Closed" };
    static constexpr const char* documentAttribute { "Document" };
    // Posted by the tick when the transport runs at a rate the setup does not have.
    static constexpr const char* transportRateMessage { "Transport Rate" };
    static constexpr const char* rateAttribute { "Rate" };

    static UTranslationRecord saveQuestionNamed;
    static UTranslationRecord saveQuestion;
    static UTranslationRecord saveButton;
    static UTranslationRecord dontSaveButton;
    static UTranslationRecord cancelButton;
    static UTranslationRecord saveAsTitle;
    static UTranslationRecord hideInfoText;
    static UTranslationRecord showInfoText;
    static UTranslationRecord activateText;
    static UTranslationRecord snapOnOffText;
    static UTranslationRecord snapModeText;
    static UTranslationRecord quantizeTitle;
    static UTranslationRecord normalSizingText;
    static UTranslationRecord sizingMovesText;
    static UTranslationRecord selectionAText;
    static UTranslationRecord selectionBText;

    PArrangeWindow();
    ~PArrangeWindow() override;

    // The window of the document (the document's openWindow(0)); null without a root.
    static PArrangeWindow* forDocument(PArrangement* document, MEditContext* context);
    // The start-up hook: the stored values' defaults and the "Track Height" layout option.
    static bool startUp();
    // Minutes of recording: free bytes over frames of sampleBits / 8 times streams (0 streams
    // count 1), at the rate; 0 for a rate or frame size of 0.
    static std::int64_t recordMinutes(std::int64_t freeBytes, int sampleBits, int streams, double sampleRate);
    static std::string recordTimeTextFor(std::int64_t minutes);

    // 0 pool, 1 markers, 3 browser, 4 master track; the window or null.
    UWindow* openWindowOfKind(int kind, bool show);
    void updateTitle();
    void updateRecordTime();
    // The window's own menus (File, Edit, then the program's); null without a program object.
    UMenuBar* createMenuBar();
    // Inserts the objects of the package as an "Edit"/"Insert" action sent to the target.
    int insertTransfer(CmObject* package, UView* target, bool intoSelectedTrack);

    PArrangement* getDocument() const { return document.get(); }
    MRoot* getRoot() const { return root; }
    PTrackList* getTrackList() const { return trackList; }
    PTrackViewList* getTrackViewList() const { return trackViewList; }
    PTrackControlList* getControlList() const { return controlList; }
    UView* getInfoLine() const { return infoLine; }
    bool isInfoShown() const;
    UValue* getShowInfoValue() const { return showInfoValue; }
    UStringValue* getRecordTimeText() const { return recordTimeText; }
    UTextDisplay* getSampleRateDisplay() const { return sampleRateDisplay; }
    PSnapper* getSnapper() const;
    UView* getLeftColumn() const { return leftColumn; }
    UOptionMenu* getSnapModeMenu() const { return snapModeMenu; }
    UOptionMenu* getQuantizeMenu() const { return quantizeMenu; }
    USlider* getHeightSlider() const { return heightSlider; }
    USlider* getZoomSlider() const { return zoomSlider; }

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool mouseUp(const UPoint& point) override;
    bool tick() override;
    bool canClose() override;
    void destroy() override;
    void activate() override;
    bool storeGeometry(FStream* stream) override;
    bool restoreGeometry(FStream* stream) override;
    void bindModel(bool activate) override;

private:
    UWindow* openMarkerWindow(bool show);
    UWindow* openTrackMixerWindow(bool show);
    bool isTrackMixerOpen() const;
    UWindow* openBrowserWindow(bool show);
    UWindow* openTrackSheetWindow(bool show);
    // The window's section of the global defaults (PArrangeWindow.cpp).
    static FDefaults* windowDefaults();
    // Building (PArrangeWindow.cpp).
    void build(PArrangement* owner, MEditContext* context);
    URect timeArea(bool showInfo) const;
    void createInfoLine(const URect& area);
    void createLeftColumn(const URect& area);
    void createValueDisplays(UView* column);
    void createTrackViewList(const URect& area);
    UToolBar* createToolBar();
    void widenForToolBar();
    GToolGroup* createToolGroup(int x);
    int addSnapFrame(UToolBar* bar, int x);
    void addQuantizeFrame(UToolBar* bar, int x);
    void addPaneSliders();
    void refreshSetupValues();
    void showInfo(bool on);
    void checkTransportRate();
    int onTransportRate(FMessage* message);
    // Closing and stored state (PArrangeWindowState.cpp).
    bool askToSave(bool& backupNewer);
    bool saveForClose();
    void tidyBackups(bool keepNewerBackup);
    bool backupIsNewer() const;
    void storeDefaults();
    bool readTrackListPart(FStream* stream, bool current, bool zoom, bool position, bool heights);
    // Commands (PArrangeWindowCommands.cpp).
    int onAction(FMessage* message, bool query);
    int onAddTrack(GAction* action, bool query);
    int onProjectCommand(GAction* action, FMessage* message, bool query);
    int onFileCommand(GAction* action, bool query);
    // Into this project (or, answered 0, a new one the application makes) and out of it.
    int importMidiFile(bool query);
    int exportMidiFile(bool query);
    int onContextMenu(FMessage* message);
    int onToolConfigure(FMessage* message);
    int onToggleRangeSelection(bool query);
    int findSelectedInPool(bool query);
    int onValueMouseDown(FMessage* message);
    int onMenuChosen(FMessage* message);

    PTrackList* trackList { nullptr };  // the root's
    FSharedHolder<PArrangement> document;
    MRoot* root { nullptr };  // the document's
    PTrackViewList* trackViewList { nullptr };  // a time view of the editor
    PTrackControlList* controlList { nullptr };  // in the left column's scroll view
    UView* leftColumn { nullptr };
    UTextDisplay* sampleRateDisplay { nullptr };
    UTextDisplay* sampleSizeDisplay { nullptr };
    UTextDisplay* frameRateDisplay { nullptr };
    UIntValue* sampleRateValue { nullptr };  // retained
    UIntValue* sampleSizeValue { nullptr };  // retained
    UValue* frameRateValue { nullptr };  // retained
    UView* infoLine { nullptr };  // retained: a pane while shown
    UValue* showInfoValue { nullptr };  // retained
    UStringValue* recordTimeText { nullptr };  // retained
    bool recordTimeRefresh { false };
    // Answered Don't Save: the takes recorded since the last save go with the window.
    bool discardTakesOnClose { false };
    CmObject* engineDriver { nullptr };  // observed: the studio's audio device
    float seenTransportRate { 0.0f };
    UOptionMenu* snapModeMenu { nullptr };  // in the tool bar
    UOptionMenu* quantizeMenu { nullptr };  // in the tool bar
    MQuantizePresetValue* quantizeValue { nullptr };  // retained
    USlider* heightSlider { nullptr };  // beside the lanes' horizontal scroll bar
    USlider* zoomSlider { nullptr };  // beside the lanes' vertical scroll bar

    static inline std::uint32_t nextRecordTimeRefresh { 0 };
};
