#pragma once

// The audio part editor: the window that edits the audio events of one audio
// part in lanes (PAudioPartViewer) under a time scale, with an info line, the
// edit tools, Play and Loop previews of the part through the studio's clip
// previewer, snap and zoom controls, and an undo history holding only the
// steps that touched its part. Its settings live in the defaults section
// "PAudioPartEditor", its layout in the window layout.

#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "timeedit/MTimeEditor.h"

#include <cstdint>
#include <vector>

class FDefaults;
class GAction;
class GFilteredActionProcessor;
class MDataNode;
class MAudioPartEvent;
class PArrangeInfoView;
class PComponentRegistry;
class PAudioPartEditorLayout;
class PAudioPartViewer;
class PPreviewer;
class PNudgePalette;
class PSnapper;
class UScale;
class UScrollView;
class USlider;
class UMenuBar;
class UToolBar;
class UZoomValue;

class PAudioPartEditor : public MTimeEditor {
    TARVEX_CLASS(PAudioPartEditor)

    static constexpr const char* section { "PAudioPartEditor" };
    static constexpr const char* startUpHookName { "PAudioPartEditor" };
    static constexpr const char* modelClass { "MAudioPartEvent" };
    static constexpr const char* viewName { "Audio Part Editor" };
    static constexpr const char* titlePrefix { "Audio Part Editor: " };
    static constexpr const char* settingsKey { "audioparteditor" };
    static constexpr const char* helpTopic { "audioparteditor" };
    static constexpr const char* previewerName { "PAudioClip" };
    static constexpr const char* postPreviewMessage { "Post Preview" };
    // Keys of the section.
    static constexpr const char* showInfoKey { "Show Info" };
    static constexpr const char* snapModeKey { "Snap Mode" };
    static constexpr const char* dataZoomKey { "Data Zoom" };
    static constexpr const char* verticalZoomKey { "Vertical Zoom" };
    static constexpr const char* verticalScrollKey { "Vertical Scroll" };
    static constexpr const char* soloStateKey { "Solo State" };
    static constexpr double defaultVerticalZoom { 5.0 };
    // Geometry.
    static constexpr int initialLeft { 80 };
    static constexpr int initialTop { 80 };
    static constexpr int initialWidth { 500 };
    static constexpr int initialHeight { 310 };
    static constexpr std::uint32_t editorStyle { 2048 };
    static constexpr int infoLineHeight { 28 };
    static constexpr int rulerRowHeight { 20 };
    static constexpr std::uint32_t viewerInstall { 7 };
    static constexpr std::uint32_t infoPaneSide { 3 };
    // Room each zoom slider takes from an end of the viewer's vertical scroll bar.
    static constexpr int zoomSliderRoom { 60 };
    // Messages and tags.
    static constexpr std::int32_t idleMessage { 1000 };
    static constexpr std::int32_t menuChosenMessage { 1002 };
    static constexpr std::int32_t hideInfoTag { 0 };
    static constexpr std::int32_t showInfoTag { 1 };

    static UTranslationRecord titleText;

    PAudioPartEditor();
    // The edit context's event is the part; the context is the editor's model.
    PAudioPartEditor(MAudioPartEvent* part, MEditContext* context);
    // Stops a running preview and writes the section.
    ~PAudioPartEditor() override;

    // The start-up hook: the "Audio Part Editor" view of audio parts, the
    // window factory and the section's defaults.
    static bool startUp();
    static void initDefaults(FDefaults* values);
    static bool isRegistered(const PComponentRegistry& registry);

    void updateTitle();
    bool isInfoShown() const;

    MAudioPartEvent* getPart() const { return part; }
    PAudioPartViewer* getViewer() const { return viewer; }
    PArrangeInfoView* getInfoLine() const { return infoLine; }
    UScale* getLaneScale() const { return laneScale.get(); }
    UZoomValue* getDataZoom() const { return dataZoom.get(); }
    PSnapper* getSnapper() const;
    UValue* getShowInfoValue() const { return showInfoValue.get(); }
    UValue* getPlayValue() const { return playValue.get(); }
    UValue* getLoopValue() const { return loopValue.get(); }
    PPreviewer* getPreviewer() const { return previewer; }
    PNudgePalette* getNudgePalette() const { return nudgePalette; }
    USlider* getLaneSlider() const { return laneSlider; }
    USlider* getDataZoomSlider() const { return dataZoomSlider; }
    // Project time (seconds) where what the previewer plays begins.
    double getPreviewStart() const { return previewStart; }
    // Where the preview cursor was last put (seconds), -1 before any preview.
    double getPreviewCursor() const { return previewCursor; }
    // While the speaker or scrub tool plays, the idle tick leaves the cursor to them.
    void setAuditioning(bool on) { auditioning = on; }
    bool isAuditioning() const { return auditioning; }
    void setPreviewStart(double seconds) { previewStart = seconds; }
    // Starts the preview of the range selection, else from the cursor (algorithm of Play).
    bool startPreview();

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;
    bool storeGeometry(FStream* stream) override;
    bool restoreGeometry(FStream* stream) override;
    GActionProcessorBase* getActionProcessor() const override;
    bool setModel(MEditContext* context) override;

    // The editor's own menus when every window carries its menus (PAudioPartEditorMenus.cpp).
    UMenuBar* createMenuBar();
    // The distinct clips of the selected events, in selection order.
    std::vector<CmObject*> selectedClips() const;

private:
    static FDefaults* sectionValues();
    int margin() const;
    // Building (PAudioPartEditor.cpp).
    void build(FDefaults* values);
    UToolBar* createToolBar(FDefaults* values);
    void placeZoomSliders(UScrollView* pane);
    void makePartHistory();
    void observePartHolder(bool on);
    // Following (PAudioPartEditorState.cpp).
    void showInfo(bool on);
    void onPreviewer();
    void onIdle();
    int onMenuChosen(FMessage* message);
    int onAction(FMessage* message, bool perform);
    void fillLayout(PAudioPartEditorLayout& layout) const;
    void applyLayout(const PAudioPartEditorLayout& layout);
    void writeSection();
    // Menus (PAudioPartEditorMenus.cpp).
    int onContextMenu(FMessage* message);
    int findSelectedInPool(bool perform);
    static bool isFindInPool(const GAction* action);
    bool isOwnPreview() const;

    MAudioPartEvent* part { nullptr };  // the edit context's event
    // The node that holds the part (the model's parent's, held by the model): a rename changes it.
    MDataNode* partHolder { nullptr };
    PAudioPartViewer* viewer { nullptr };  // in the view tree
    PArrangeInfoView* infoLine { nullptr };  // retained: a pane too while shown
    PPreviewer* previewer { nullptr };  // the studio's; the editor is its dependent
    PNudgePalette* nudgePalette { nullptr };  // in the tool bar
    USlider* laneSlider { nullptr };  // on the viewer's pane
    USlider* dataZoomSlider { nullptr };
    FSharedHolder<UScale> laneScale;
    FSharedHolder<UZoomValue> dataZoom;
    FSharedHolder<UValue> showInfoValue;
    FSharedHolder<UValue> playValue;
    FSharedHolder<UValue> loopValue;
    FSharedHolder<GFilteredActionProcessor> partHistory;
    double previewStart { 0.0 };
    double previewCursor { -1.0 };
    bool auditioning { false };
};
