#pragma once

// The key editor: the window that edits one MIDI part. The note display with
// its keyboard column and note info line sits above a draggable separator,
// the controller lane with its selector below it; the tool bar holds the
// tools, hover displays, switches and the quantize, length snap, insert
// velocity and note colour settings. Its settings live in the defaults
// section "PMidiEditor", its layout in the window layout, and its undo
// history holds only the steps that touched its part.

#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "timeedit/MTimeEditor.h"

#include <cstdint>

class FDefaults;
class GFilteredActionProcessor;
class MMidiPartEvent;
class PLengthSnapValue;
class PMidiControllerSelectView;
class PMidiControllerView;
class PMidiEditorLayout;
class PMidiNoteInfoView;
class PMidiNoteValue;
class PMidiScaleView;
class PMidiViewer;
class TTimeValue;
class UIntValue;
class UMenuBar;
class UOptionMenu;
class USeparatorView;
class UStringListValue;
class UToolBar;

class PMidiEditor : public MTimeEditor {
    TARVEX_CLASS(PMidiEditor)

    static constexpr const char* section { "PMidiEditor" };
    static constexpr const char* startUpHookName { "PMidiEditor" };
    static constexpr const char* modelClass { "MMidiPartEvent" };
    static constexpr const char* viewName { "MIDI Editor" };
    static constexpr const char* titlePrefix { "MIDI Editor: " };
    static constexpr const char* helpTopic { "midieditor" };
    // Keys of the section.
    static constexpr const char* lengthSnapKey { "Length Snap" };
    static constexpr const char* showInfoKey { "Show Info" };
    static constexpr const char* snapStateKey { "Snap State" };
    static constexpr const char* musicalAxisKey { "PPQ Linear" };
    static constexpr const char* soloStateKey { "Solo State" };
    static constexpr const char* insertVelocityKey { "Insert Velocity" };
    static constexpr const char* noteColorsKey { "Note Colors" };
    static constexpr const char* laneHeightKey { "Controller View Height" };
    static constexpr const char* verticalZoomKey { "Vertical Zoom" };
    static constexpr const char* verticalScrollKey { "Vertical Scroll" };
    static constexpr int defaultInsertVelocity { 100 };
    static constexpr int defaultNoteColors { 2 };
    static constexpr int defaultLaneHeight { 80 };
    static constexpr int smallestLaneHeight { 35 };
    // Geometry.
    static constexpr int initialLeft { 80 };
    static constexpr int initialTop { 80 };
    static constexpr int initialRight { 580 };
    static constexpr int initialBottom { 410 };
    static constexpr std::uint32_t editorStyle { 2048 };
    // The keyboard's column, and below it the controller lane's menu, which shows its longest
    // kind ("Program Change") whole.
    static constexpr int columnWidth { 108 };
    static constexpr int infoLineHeight { 18 };
    static constexpr int rulerRowHeight { 20 };
    static constexpr int rowsHeight { 750 };
    static constexpr std::uint32_t notePaneInstall { 10 };
    static constexpr std::uint32_t lanePaneInstall { 7 };
    static constexpr std::uint32_t infoPaneSide { 3 };
    // Tool bar.
    static constexpr int hoverDisplayWidth { 80 };
    static constexpr int hoverDisplayHeight { 15 };
    static constexpr int hoverFontIndex { 5 };
    static constexpr int labelFontIndex { 2 };
    // The settings' columns: each label above its control, each as wide as its widest text
    // ("1/16 Note", "Linked to Quantize", "Insert Velocity", "Velocity").
    static constexpr int quantizeSettingWidth { 80 };
    static constexpr int lengthSettingWidth { 130 };
    static constexpr int velocitySettingWidth { 90 };
    static constexpr int colorsSettingWidth { 90 };
    static constexpr std::uint16_t quantizeMenuStyle { 1041 };
    static constexpr std::uint16_t settingMenuStyle { 1025 };
    static constexpr int highestVelocity { 127 };
    static constexpr const char* gridText { "Grid" };
    // Messages.
    static constexpr std::int32_t menuChosenMessage { 1002 };
    static constexpr std::int32_t showInfoItem { 8700 };
    static constexpr std::int32_t hideInfoItem { 8701 };
    static constexpr std::int32_t showInfoTag { 20004 };

    static UTranslationRecord showInfoText;
    static UTranslationRecord hideInfoText;

    PMidiEditor();
    // The edit context's event is the part; the context is the editor's model.
    PMidiEditor(MMidiPartEvent* part, MEditContext* context);
    // Writes the section and releases the part history.
    ~PMidiEditor() override;

    // The start-up hook: the "MIDI Editor" view of MIDI parts, the window
    // factory and the section's defaults.
    static bool startUp();
    // Makes the section's keys that are missing.
    static void initDefaults(FDefaults* values);

    void updateTitle();
    bool isInfoShown() const;

    MMidiPartEvent* getPart() const { return part; }
    PMidiViewer* getNoteDisplay() const { return noteDisplay; }
    PMidiControllerView* getLane() const { return lane; }
    PMidiControllerSelectView* getLaneSelector() const { return laneSelector; }
    PMidiScaleView* getKeyboardColumn() const { return keyboardColumn; }
    PMidiNoteInfoView* getNoteInfoLine() const { return infoLine; }
    USeparatorView* getSeparator() const { return separator; }
    UValue* getShowInfoValue() const { return showInfoValue.get(); }
    UOptionMenu* getQuantizeMenu() const { return quantizeMenu; }
    PLengthSnapValue* getLengthSnapValue() const { return lengthSnapValue.get(); }
    UIntValue* getInsertVelocityValue() const { return insertVelocity.get(); }
    UStringListValue* getNoteColorsValue() const { return noteColors.get(); }
    // The height of the lane's scroll view; the fallback height without one.
    int getLaneHeight() const;
    bool isMusicalAxis() const;
    void setMusicalAxis(bool on);

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool show() override;
    bool storeGeometry(FStream* stream) override;
    bool restoreGeometry(FStream* stream) override;
    GActionProcessorBase* getActionProcessor() const override;
    bool setModel(MEditContext* context) override;

private:
    // The scheme's metric of the margins between the editor's parts.
    static constexpr int marginMetric { 0 };
    // The editor's section of the global settings; null without them.
    static FDefaults* sectionValues();

    // Building (PMidiEditor.cpp).
    void build(FDefaults* values);
    URect contentArea(bool showInfo) const;
    void createNoteDisplay(const URect& area, int laneHeight);
    void createLane(const URect& area, int laneHeight);
    UToolBar* createToolBar(FDefaults* values);
    int addHoverDisplays(UToolBar* bar, int x);
    void addSettings(UToolBar* bar, FDefaults* values, int x);
    // Adds the labelled control in a column of the width from x; answers the next column's x.
    int addSetting(UToolBar* bar, int x, int width, const char* label, const char* tip, UView* control);
    void makePartHistory();
    // The bar the editor carries when every document window carries its own (PMidiEditorMenus.cpp).
    UMenuBar* createMenuBar();
    // Following and stored state (PMidiEditorState.cpp).
    void showInfo(bool on);
    void refreshQuantizeMenu();
    int onContextMenu(FMessage* message);
    int onMenuChosen(FMessage* message);
    void fillLayout(PMidiEditorLayout& layout);
    void applyLayout(const PMidiEditorLayout& layout);
    void setLaneHeight(int height);
    void writeSection();

    MMidiPartEvent* part { nullptr };  // the edit context's event
    PMidiViewer* noteDisplay { nullptr };  // in the view tree
    PMidiControllerView* lane { nullptr };  // in the view tree
    PMidiControllerSelectView* laneSelector { nullptr };  // in the view tree
    PMidiScaleView* keyboardColumn { nullptr };  // in the view tree
    USeparatorView* separator { nullptr };  // in the view tree
    PMidiNoteInfoView* infoLine { nullptr };  // retained: a pane too while shown
    UOptionMenu* quantizeMenu { nullptr };  // in the tool bar
    FSharedHolder<UValue> showInfoValue;
    FSharedHolder<PMidiNoteValue> hoverPitch;
    FSharedHolder<TTimeValue> hoverTime;
    FSharedHolder<PLengthSnapValue> lengthSnapValue;
    FSharedHolder<UIntValue> insertVelocity;
    FSharedHolder<UStringListValue> noteColors;
    FSharedHolder<GFilteredActionProcessor> partHistory;
    bool shownBefore { false };
};
