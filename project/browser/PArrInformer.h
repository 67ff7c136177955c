#pragma once

// The model behind the project browser's two panes: mirrors one project's
// structure (tracks, parts, events, the events inside parts and clips, the
// tempo and signature tracks) as a tree of PArrBrowseLink entries, chooses the
// column layout, insert menu and filter of the folder shown on the right, and
// answers what each cell shows, how it is edited and how the pane sorts.

#include "collect/FSharedHolder.h"
#include "graphed/GTreeInformer.h"

#include <cstdint>

class CmText;
class FDefaults;
class MEditContext;
class MEvent;
class MRoot;
class PArrBrowseLink;
class PTempoTrack;
class UColumnList;
class UStringListValue;
class UValue;
class TTimeDomain;

class PArrInformer : public GTreeInformer {
    TARVEX_CLASS(PArrInformer)

    static constexpr const char* sectionName { "PArrInformer" };
    static constexpr std::int32_t sectionKey { 17 };
    static constexpr const char* hookName { "PArrInformer" };
    static constexpr const char* midiFilterKey { "Midi Filter" };
    static constexpr const char* audioEventFilterKey { "Audio Event Filter" };
    static constexpr const char* syncSelectionKey { "Sync Selection" };

    // Column layouts of the right pane.
    enum ViewKind : int {
        viewUndefined = 0,
        viewDefault,
        viewMarkerTrack,
        viewAudioTrack,
        viewVideoTrack,
        viewMidiPart,
        viewTempoTrack,
        viewSignatureTrack,
        viewAutomationTrack,
        viewAnyEvent,
        viewAudioEvent,
        viewMidiTrack,
        viewKindCount
    };
    // What "Add" makes under the folder shown.
    enum InsertKind : int {
        insertNothing = 0,
        insertMidiTrackPart,
        insertMarker,
        insertAudioTrackPart,
        insertMidiEvent,
        insertTempo,
        insertSignature,
        insertTrack,
        insertRegion
    };
    // What the "Filter" menu offers.
    enum FilterKind : int {
        filterNothing = 0,
        filterMidiPart = 100,
        filterAudioEvent = 101,
        filterFolderAutomation = 102,
        filterAutomation = 103
    };
    // Tags of the tool strip's switches.
    static constexpr std::int32_t expandAllTag { 20000 };
    static constexpr std::int32_t collapseAllTag { 20001 };
    static constexpr std::int32_t addTag { 20002 };
    // A folder with more children than this is refreshed under the busy cursor.
    static constexpr int busyRefreshCount { 100 };

    PArrInformer() = default;
    // Over the tree, which holds a root link for the root.
    PArrInformer(GTree* tree, MRoot* root);
    // Keeps the layout and filter choice in the defaults.
    ~PArrInformer() override;

    // The start-up hook: first-run defaults of the section.
    static bool registerDefaults();
    // The layout of a view kind as the first run stores it; null for kind 0.
    static UColumnList* makeLayout(int viewKind);
    static const char* layoutKey(int viewKind);
    static const char* filterKeyOf(int filterKind);

    // The tool strip's values.
    void setFilterValue(UStringListValue* value);
    void setInsertKindValue(UStringListValue* value);
    void setDomainValue(UValue* value);

    // The tree's questions.
    bool getTitle(CmObject* object, CmText& title) const override;
    bool getIcon(CmObject* object, bool open, UBitmap*& bitmap) override;
    bool mayHaveChildren(CmObject* object) override;
    bool isVisible(GTreeEntry* entry) override;
    bool listChildren(CmObject* object, CmLinkedList& children, bool& keepOrder) override;
    // 1 yes, 0 no, -1 unknown; quick stands for a question about folder children.
    int hasChildrenHint(CmObject* object, bool quick) override;
    // The folder viewer gets an empty list the shown folder's layout fills.
    bool getColumns(GTreeEntry* entry, UColumnList& list, bool forFolderViewer) override;
    // The right pane now shows the entry's children in the list; true when
    // the layout was replaced.
    bool folderSelected(GTreeEntry* entry, UColumnList& list, bool apply);
    void update(CmObject* sender, FChangeMessage message) override;

    // Cells (the right pane).
    int getCellKind(GTreeEntry* entry, int column) const;
    // The cell's text; false when the cell is empty, an image or the name.
    bool getCellText(GTreeEntry* entry, int column, CmText& text) const;
    // Whether the cell is drawn dimmed.
    bool isCellDimmed(GTreeEntry* entry, int column) const;
    bool drawCell(GTreeEntry* entry, UDrawPort& port, const URect& rect, int column) override;
    int cellTextWidth(GTreeEntry* entry, int column) const override;
    bool clickCell(GTreeEntry* entry, const URect& rect, int column, GTreeViewerBase* viewer, int flags) override;
    bool setCellValue(GTreeEntry* entry, int column, UValue* value, const URect& rect) override;
    // An edit that ended with the value; previous is what the edit began with.
    bool applyCellEdit(GTreeEntry* entry, int column, UValue* value);
    int compareEntries(GTreeEntry* a, GTreeEntry* b) override;

    // Edits of the tree.
    bool canRename(CmObject* object) override;
    bool renameObject(GTreeEntry* entry, const char* text) override;
    bool canDrag(CmObject* object, bool copy) override;
    bool canAccept(CmObject* source, CmObject* target) override;
    bool moveObjects(CmLinkedList& objects, CmObject* oldParent, CmObject* newParent) override;
    // Objects dropped from outside onto a track or part: copies at the song position,
    // one undo step; false for any other entry. The list is left empty.
    bool insertObjects(CmLinkedList& objects, GTreeEntry* entry) override;
    int deleteEntries(CmLinkedList& entries) override;
    // The "Add" action: inserts under the entry itself and answers null.
    CmObject* newEntryObject(GTreeEntry* entry) override;

    // The value object an edit of the cell starts with (a new reference);
    // null when the cell cannot be edited now.
    UValue* makeCellEditor(GTreeEntry* entry, int column);
    // Draws part of a clip's waveform into a cell; frames of the clip.
    static bool drawClipImage(CmObject* clip, double start, double length, UDrawPort& port, const URect& rect);

    // Makes the window an owned window of the browser's owner (the project
    // window; the browser itself without one) and shows it; false for no window.
    bool openOwnedWindow(CmObject* window);
    static constexpr const char* masterTrackEditorClass { "PMasterTrackEditor" };
    static constexpr const char* projectWindowClass { "PArrangeWindow" };
    // The view kind of the editors of events opened from the browser.
    static constexpr std::int32_t eventEditorViewKind { 203 };

    // Support.
    MEditContext* getEditContext(GTreeEntry* entry) const;
    MEditContext* getParentContext(GTreeEntry* entry) const;
    static PArrBrowseLink* linkOf(const GTreeEntry* entry);
    MRoot* getRoot() const { return root.get(); }
    PTempoTrack* getTempoTrackNode() const { return tempoTrackNode.get(); }
    int getViewKind() const { return viewKind; }
    int getInsertKind() const { return insertKind; }
    int getFilterKind() const { return filterKind; }
    UColumnList* getColumnList() const { return columns.get(); }
    bool willIgnoreNextRootChange() const { return ignoreNextRootChange; }
    void setIgnoreNextRootChange() { ignoreNextRootChange = true; }
    // The browser's display domain of times (seconds without a value).
    TTimeDomain displayDomain() const;
    // A time as text: seconds, or ticks when musical.
    void formatTime(CmText& text, double time, bool musical) const;
    // A length relative to the entry's event (modes of MRelativeTimeValue).
    void formatRelativeTime(CmText& text, GTreeEntry* entry, double value, int mode) const;
    // How many times the root's news rebuilt a folder.
    int getRebuildCount() const { return rebuildCount; }

    // The view, insert and filter kinds of a folder (null: the root).
    int viewKindOf(const PArrBrowseLink* link) const;
    int insertKindOf(const PArrBrowseLink* link) const;
    int filterKindOf(const PArrBrowseLink* link) const;

private:
    bool isTempoNode(const CmObject* object) const;
    bool isSignatureTrack(const CmObject* object) const;
    void listRootChildren(PArrBrowseLink* link, CmLinkedList& children);
    void listTempoEvents(CmLinkedList& children);
    void listSignatures(CmLinkedList& children);
    bool isMidiEventShown(const MEvent* event, int index) const;
    bool isAudioChildShown(const MEvent* event, int index) const;
    bool isParameterShown(GTreeEntry* entry, const MEvent* event, int index) const;
    void switchLayout(FDefaults* section, int newKind, UColumnList& list);
    void refillInsertMenu(int newKind);
    void refillFilterMenu(FDefaults* section, int newKind);
    void storeLayoutAndFilter();
    void followRoot();
    void refreshUnderBusyCursor(GTreeEntry* entry, bool repaint);
    void repaintViews();
    void expandAll(bool expand);
    void addUnderShownFolder();

    bool addTrack();
    bool addTempo();
    bool addSignature();
    bool addPart(PArrBrowseLink* link);
    bool addMarker(PArrBrowseLink* link);
    bool addMidiEvent(GTreeEntry* entry, PArrBrowseLink* link);
    bool addRegion(PArrBrowseLink* link);

    // Cells.
    MEvent* automationTrackAbove(GTreeEntry* entry) const;
    bool parameterText(GTreeEntry* entry, MEvent* event, int kind, CmText& text) const;
    bool timeCellText(GTreeEntry* entry, MEvent* event, int kind, CmText& text) const;
    bool eventCellText(GTreeEntry* entry, MEvent* event, int kind, CmText& text) const;
    bool imageCell(GTreeEntry* entry, int kind, UDrawPort& port, const URect& rect) const;
    bool isParentLocked(GTreeEntry* entry) const;
    bool toggleMute(GTreeEntry* entry, int flags);
    bool openEditorOf(GTreeEntry* entry);
    void bringProjectForward() const;
    bool readEditedTime(UValue* value, double& time);
    bool applyTimeEdit(GTreeEntry* entry, MEvent* event, int kind, UValue* value);
    bool applyLengthEdit(GTreeEntry* entry, MEvent* event, int kind, double length);
    bool applyOffsetEdit(GTreeEntry* entry, MEvent* event, double offset);
    bool applyMidiEdit(GTreeEntry* entry, MEvent* event, int kind, int entered);
    bool applyAudioEdit(GTreeEntry* entry, MEvent* event, int kind, UValue* value);
    bool applySignatureEdit(GTreeEntry* entry, int kind, UValue* value);
    bool applyTempoEdit(GTreeEntry* entry, MEvent* event, int kind, UValue* value);
    bool perform(CmObject* command, const char* title, bool ignoreRootChange);
    int compareByCell(GTreeEntry* a, GTreeEntry* b, int kind) const;

    FSharedHolder<MRoot> root;
    FSharedHolder<PTempoTrack> tempoTrackNode;
    UStringListValue* insertKindValue { nullptr };
    FSharedHolder<UStringListValue> filterValue;
    UValue* domainValue { nullptr };
    UValue* displayFormatValue { nullptr };
    CmObject* document { nullptr };
    // The automation track whose parameters the filter menu lists.
    MEvent* shownAutomationTrack { nullptr };
    int viewKind { viewUndefined };
    int insertKind { insertNothing };
    int filterKind { filterNothing };
    FSharedHolder<UColumnList> columns;
    bool ignoreNextRootChange { false };
    int rebuildCount { 0 };
    // What an edit of a time began with.
    double previousTime { 0.0 };
    bool previousMusical { false };
};
