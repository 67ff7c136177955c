#pragma once

// The content of the pool window: the tool strip (column menu, expand and
// collapse switches, Import, information line) above the tree view of the
// pool, and the command handler of every pool window command.

#include "graphed/GView.h"

#include <cstdint>
#include <string>
#include <vector>

class CmObject;
class FNPath;
class GAction;
class GCommand;
class GActionProcessorBase;
class GTreeEntry;
class GTreeView;
class GTreeViewer;
class PMediaDescriptor;
class PPool;
class PPreviewer;
class PPoolInfoView;
class PPoolInformer;
class UFont;
class UMenu;
class UView;
class UOptionMenu;
class UValue;

class PPoolView : public GView {
    TARVEX_CLASS(PPoolView)

    static constexpr int stripHeight { 30 };
    static constexpr int columnMenuWidth { 100 };
    static constexpr int gapBeforeColumnMenu { 10 };
    static constexpr int gapBeforeSwitches { 10 };
    static constexpr std::uint16_t previewButtonMode { 1 };
    static constexpr const char* startStopPreviewCommand { "StartStop Preview" };
    static constexpr int gapBeforeImport { 20 };
    static constexpr std::uint32_t treeOptions { 534 };
    static constexpr std::uint32_t treeScrollFlags { 19 };
    static constexpr std::uint16_t columnMenuFlags { 0xC01 };
    static constexpr std::uint16_t switchStyle { 515 };
    // Where the expand and collapse switches' text "All" begins, right of their pictures' box.
    static constexpr int allTextLeft { 13 };
    static constexpr std::int32_t showAllTag { 1000 };
    static constexpr std::int32_t hideAllTag { 1001 };
    static constexpr std::int32_t menuItemMessage { 1002 };
    static constexpr const char* expandAllTip { "Expand All" };
    static constexpr const char* collapseAllTip { "Collapse All" };
    // The Import switch: its text in font 2 of the scheme, fitting its picture less 4 px, at size 4 at least;
    // centred on y 15 with a quarter of the picture above.
    static constexpr const char* importText { "Import" };
    static constexpr std::uint16_t importSwitchStyle { 3 };
    static constexpr int importFontIndex { 2 };
    static constexpr int importTextMargin { 4 };
    static constexpr int smallestImportFont { 4 };
    static constexpr int importCentre { 15 };
    // Command answers.
    static constexpr int enabled { 1 };
    static constexpr int disabled { -1 };
    static constexpr int notMine { 0 };
    // Texts of the media commands.
    static constexpr const char* updateOriginTitle { "Update Origin" };
    // Select in Project: the project window's class and the message it takes with the media.
    static constexpr const char* projectEditorClass { "PTimeEditor" };
    static constexpr const char* selectObjectsMessage { "Select Objects" };
    static constexpr const char* listAttribute { "List" };
    static constexpr const char* eraseQuestion {
        "Do you want to erase the files from hard disk or only remove clips from pool?"
    };
    static constexpr const char* oneEventLeavesText { " event that plays these media will leave the project." };
    static constexpr const char* eventsLeaveText { " events that play these media will leave the project." };
    static constexpr const char* unusedQuestion { "Move to trash or remove from pool?" };
    static constexpr const char* minimizeQuestion {
        "Minimizing files will clear the entire edit history!!\n\nDo you want to go on?"
    };
    static constexpr const char* flatteningTitle { "Flattening file..." };
    static constexpr const char* saveNowQuestion {
        "You should save the project now!\nFile references in the stored version have become invalid!"
    };
    static constexpr const char* bounceTitle { "Bounce" };
    static constexpr const char* bounceFolderTitle { "Select Destination Folder" };
    static constexpr const char* readOnlyFolderText {
        "The directory you specified is read only!\n\nPlease make a new selection!"
    };
    static constexpr const char* exportFolderKey { "Media Export Folder" };
    static constexpr const char* overlappingRegionsQuestion {
        "You have selected regions for processing\nthat refer to overlapping audio material!"
    };
    // The clip's window kind of its offline process history.
    static constexpr int processHistoryWindowKind { 2 };

    PPoolView() = default;
    PPoolView(const URect& frame, PPool* pool);
    ~PPoolView() override;

    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    // Previews: the studio's previewer for the medium's class plays it (length 0: to its end), this view the owner.
    bool startPreview(PMediaDescriptor* medium, std::int64_t start, std::int64_t length);
    void stopPreview();
    bool isPreviewing() const;
    UValue* getPlayValue() const { return playValue; }
    UValue* getLoopValue() const { return loopValue; }
    PPreviewer* getPreviewer() const { return previewer; }

    // The tree viewer's selection is what the commands work on.
    GTreeViewer* getTreeViewer() const;
    GTreeView* getTreeView() const { return treeView; }
    CmObject* getFirstSelected() const;
    PMediaDescriptor* getFirstSelectedMedium() const;
    PPool* getPool() const { return pool; }
    PPoolInformer* getInformer() const { return informer; }
    UOptionMenu* getColumnMenu() const { return columnMenu; }
    UView* getExpandSwitch() const { return expandSwitch; }
    UView* getCollapseSwitch() const { return collapseSwitch; }
    UView* getImportControl() const { return importControl; }
    PPoolInfoView* getInfoView() const { return infoView; }
    // Redraws the information lines of the window (and the tree viewer).
    void refreshPoolInfoViews(bool withViewer);
    // The action processor of the editor window, else the program-wide one; none outside a window.
    GActionProcessorBase* getWindowActionProcessor() const;
    // The folder a new folder goes into: the last folder met up to the first selected entry.
    GTreeEntry* createFolderTarget() const;
    bool isLibrary() const;
    // A range of an audio clip to process: a whole clip or a region's frames (a region without a clip: null).
    struct ProcessRange {
        PMediaDescriptor* clip { nullptr };
        std::int64_t start { 0 };
        std::int64_t length { 0 };
    };
    // Categories "Process", "Process Plugin" and "Analyze" (PPoolViewProcess.cpp): the
    // selected clips and regions, overlapping doubles left out, processed in one undo step.
    int processSelection(GAction* action, bool query);
    // The project cursor as absolute timecode: the transport's position plus the project start.
    static double cursorTimecode();
    // The "Empty Trash" question, stating first how many events leave the project.
    static std::string eraseQuestionFor(int events);

private:
    void buildToolStrip();
    int buildSwitches(UView* strip, int x);
    int buildImportControl(UView* strip, int x, GCommand* import);
    // The font of the Import switch; false when no size fits the room.
    static bool importFont(int room, UFont& font);
    UMenu* buildColumnMenu();
    int answerCommand(GAction* action, bool query);
    int fileCommand(const char* name, bool query);
    int mediaCommand(const char* name, bool query);
    int videoCommand(const char* name, bool query);
    int importMedia(bool (PPool::*import)(std::vector<PMediaDescriptor*>*), bool query);
    int columnMenuItem(FMessage* message);
    int setRecordFolder(bool query);
    // Previews (PPoolViewPreview.cpp).
    void buildPreviewButtons(UView* strip);
    void followPreviewer(PPreviewer* next);
    bool previewSelection();
    void showPreviewState();
    // True when the sender was the previewer or one of the buttons.
    bool previewNews(CmObject* sender);
    int startStopPreview(bool query);
    int reconstruct(bool query);
    // Media commands (PPoolViewMedia.cpp).
    std::vector<PMediaDescriptor*> mediaOffOrigin(double origin, bool firstOnly) const;
    int updateOrigin(bool query);
    // Category "Audio" (PPoolViewAudio.cpp): the media write their own files, the view picks who is asked.
    int audioFileCommand(const char* name, bool query);
    int freezeEdits(bool query);
    int minimizeFiles(bool query);
    int bounceRegions(bool query);
    int openProcessHistories(bool query);
    std::vector<ProcessRange> selectedProcessRanges(bool firstOnly) const;
    // The folder the bounced files go to, asked until it is writable; null when cancelled.
    FNPath* chooseBounceFolder();
    // The region's range written into a new file in the folder, named after the region (else the clip).
    static PMediaDescriptor* bounceRegion(CmObject* region, PMediaDescriptor* clip, FNPath* folder);
    int insertIntoProject(const char* command, bool query);
    // The project window selects the events that play the selected used media.
    int selectInProject(bool query);
    int newVersion(bool query);
    int emptyTrash(bool query);
    int removeUnusedMedia(bool query);
    int removeMissingFiles(bool query);
    // The selected audio clips; false when only unavailable ones are selected.
    bool selectedAudioClips(std::vector<PMediaDescriptor*>& clips) const;
    int conformFiles(bool query);
    int convertFiles(bool query);
    int prepareArchive(bool query);
    int findMedia(bool query);
    GTreeEntry* recordFolderCandidate() const;
    std::vector<CmObject*> selectedObjects() const;
    void checkShownColumns();
    void sortTreeFromColumns();

    PPool* pool { nullptr };
    GTreeView* treeView { nullptr };
    PPoolInformer* informer { nullptr };
    UOptionMenu* columnMenu { nullptr };
    UMenu* columnItems { nullptr };
    UView* expandSwitch { nullptr };
    UView* collapseSwitch { nullptr };
    UView* importControl { nullptr };
    PPoolInfoView* infoView { nullptr };
    UValue* playValue { nullptr };  // held by the play button
    UValue* loopValue { nullptr };  // held by the loop button
    PPreviewer* previewer { nullptr };  // not retained: it lives with the engine driver
    bool showingPreviewState { false };
};
