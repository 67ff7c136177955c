#pragma once

// The informer through which the pool window's tree viewer shows a pool: the
// nine columns and their layout kept between windows, what each cell shows,
// how entries sort, and the rules for deleting, dragging and dropping media.

#include "collect/FSharedHolder.h"
#include "graphed/GTreeInformer.h"

#include <chrono>
#include <cstdint>
#include <vector>

class CmContainer;
class CmText;
class GActionProcessorBase;
class GTreeMacroCommand;
class MMacroCommand;
class PMediaDescriptor;
class PPool;
class PPoolView;
class UColumnList;
class UWindow;

class PPoolInformer : public GTreeInformer {
    TARVEX_CLASS(PPoolInformer)

    // Column ids: positions in the default list.
    enum Column : int { media = 0, used, status, info, type, date, originTime, image, path, columnCount };
    static constexpr const char* sectionName { "PPoolInformer" };
    static constexpr std::int32_t sectionVersion { 6 };
    static constexpr const char* columnsKey { "Column" };
    static constexpr std::uint16_t defaultListFlags { 31 };
    static constexpr std::int32_t informerFlags { 0x8 };
    // Tags of the tool strip's switches.
    static constexpr std::int32_t expandAllTag { 1002 };
    static constexpr std::int32_t collapseAllTag { 1003 };
    // Reasons a medium cannot simply go to the trash.
    static constexpr int usedReason { 0x1 };
    static constexpr int versionsReason { 0x2 };
    static constexpr int otherPoolReason { 0x4 };
    // Many selected entries show the busy cursor while they are examined.
    static constexpr int busySelectionSize { 200 };
    static constexpr const char* missingPathText { "???" };
    static constexpr const char* rebuildableText { "reconstructable" };
    static constexpr const char* unavailableText { "?" };
    static constexpr const char* recordFolderText { "Record" };
    static constexpr const char* trashQuestion { "Move selection to the trash or remove it from the pool?" };
    static constexpr const char* usedQuestion {
        "%s is used!\nDo you want to remove all occurrences from the project?"
    };
    static constexpr const char* usedNoTrashQuestion {
        "%s is in use and can not be moved to the trash because\n%s\n\nDo you want to remove it from the pool and "
        "remove all occurrences from the project?"
    };
    static constexpr const char* noTrashQuestion {
        "%s can not be moved to the trash because\n%s\n\nDo you want to remove it from the pool?"
    };
    static constexpr const char* bothReasons { "it is used in another pool and it has more than one edit version!" };
    static constexpr const char* otherPoolText { "it is used in another pool!" };
    static constexpr const char* versionsText { "it has more than one edit version!" };

    PPoolInformer() = default;
    // Over the pool's tree (the pool retained); the view is not.
    PPoolInformer(PPool* pool, PPoolView* poolView);
    // Stores the viewer's column layout first.
    ~PPoolInformer() override;

    // The start-up hook: the section holds the default columns when empty.
    static void registerDefaults();
    // The nine columns in id order.
    static UColumnList* makeDefaultColumns();

    void update(CmObject* sender, FChangeMessage message) override;
    // Audio clips hold their regions as children (made anew each time the entry fills).
    bool mayHaveChildren(CmObject* object) override;
    bool listChildren(CmObject* object, CmLinkedList& children, bool& invertSort) override;
    // A region's title is its name.
    bool getTitle(CmObject* object, CmText& title) const override;
    bool getColumns(GTreeEntry* entry, UColumnList& list, bool forFolderViewer) override;
    bool drawCell(GTreeEntry* entry, UDrawPort& port, const URect& rect, int columnId) override;
    bool clickCell(GTreeEntry* entry, const URect& rect, int columnId, GTreeViewerBase* viewer,
                   int doubleClick) override;
    // A medium renames its file; a region is renamed as one "Rename Region" step.
    bool renameObject(GTreeEntry* entry, const char* text) override;
    bool setCellValue(GTreeEntry* entry, int columnId, UValue* value, const URect& rect) override;
    // The end of an in-place edit: an Origin Time cell sets the medium's origin as one undo step.
    bool cellEdited(GTreeEntry* entry, int columnId, UValue* value);
    int compareEntries(GTreeEntry* a, GTreeEntry* b) override;
    bool getFolderIcon(GTreeEntry* entry, bool open, UBitmap*& bitmap) override;
    // A region carries the region bitmap; media their own icons.
    bool getIcon(CmObject* object, bool open, UBitmap*& bitmap) override;

    // The editing rules.
    int deleteEntries(CmLinkedList& entries) override;
    // Removes the regions among the objects as one "Remove Region" step; false when none is a region.
    bool removeObjects(CmLinkedList& objects, CmObject* parentObject) override;
    bool canAccept(CmObject* object, CmObject* target) override;
    bool canDrag(CmObject* object, bool nested) override;
    // Dropped objects become objects of this pool: each answered with a reference the tree takes over.
    bool collectDroppedObjects(const CmContainer& source, CmContainer& destination) override;
    bool importObjects(const std::vector<CmObject*>& objects, std::vector<CmObject*>& result);
    // A new folder entry (a new reference, outside the tree) holding the folder's media prepared for the pool.
    static GTreeEntry* copyFolderIntoPool(GTreeEntry* folder, PPool* into);
    bool canRemoveObject(CmObject* object, bool) override;
    bool canRemove(CmObject* object);
    bool mayTrashMedium(CmObject* object, bool ask, int* trashState);
    bool mayTrashEntry(GTreeEntry* entry, bool ask, int* trashState);

    // Columns.
    UColumnList* getColumnList() const { return columnList.get(); }
    bool setColumnVisible(int id, bool visible);
    void setAllColumnsVisible(bool all);
    // Stores the layout under "Column" in the section.
    void storeColumns() const;

    // What a cell shows as text; false when it shows none.
    bool getCellText(GTreeEntry* entry, int columnId, CmText& text);
    // The path text of a medium: "???" when missing, with the volume in brackets.
    static bool getPathText(PMediaDescriptor* medium, CmText& text);
    // The origin time of a medium or a region; -1 for anything else.
    static double getOriginTimeOf(CmObject* object);
    // Its text in seconds; false when there is none.
    static bool getOriginTimeText(CmObject* object, CmText& text);
    // A click in the Image cell more than 8 px in plays from its share of the frames, else from 0.
    static constexpr int previewClickMargin { 8 };
    static constexpr const char* audioClipClass { "PAudioClip" };
    static std::int64_t previewStartFrame(const URect& rect, int x, std::int64_t frames);
    static constexpr const char* setOriginTitle { "Set Origin Time" };
    // The Media column opens the medium's editor; a region is then selected there.
    static constexpr const char* selectRegionMessage { "Select Region Marker" };
    static constexpr const char* markerAttribute { "Marker" };
    static constexpr const char* missingMediumText { "Can not open editor: Media file is missing!" };
    static constexpr const char* renameRegionTitle { "Rename Region" };
    static constexpr const char* removeRegionTitle { "Remove Region" };
    // The Info text of a region, and the fill outside its span in the Image column.
    static constexpr const char* regionInfoFormat { "%s %lld  %s %lld (Frames)" };
    static constexpr int outsideRegionColor { 7 };
    // The in-place origin editor: indent in its cell, text display flags, the viewer's edit mode.
    static constexpr int originEditIndent { 5 };
    // The Status column: icons start 3 px in, or 8 px after the availability text, 3 px apart.
    static constexpr int statusIndent { 3 };
    static constexpr int statusTextGap { 8 };
    static constexpr int statusIconGap { 3 };
    static constexpr std::uint16_t originEditFlags { 3 };
    static constexpr int originEditMode { 0 };
    // A recording clip's news redraw it at most this often while the Image column shows.
    static constexpr std::chrono::milliseconds recordingRedrawInterval { 250 };

    PPool* getPool() const { return pool.get(); }
    PPoolView* getPoolView() const { return poolView; }
    bool isProjectPool() const;

private:
    PMediaDescriptor* mediumOf(GTreeEntry* entry) const;
    // Throttled while the Image column shows, else at once; the row only, never its children.
    void redrawRecording(PMediaDescriptor* medium);
    int reasonsAgainstTrash(PMediaDescriptor* medium) const;
    bool usedInOtherPool(PMediaDescriptor* medium) const;
    bool askAboutUntrashable(PMediaDescriptor* medium, int reasons, bool ask, int* trashState);
    void noteMedia(GTreeEntry* entry, std::vector<PMediaDescriptor*>& media);
    // Among the entries, or inside one of them, the record folder that the user chose.
    bool holdsRecordFolder(const std::vector<GTreeEntry*>& entries) const;
    // New commands: the regions' and the media's events out of the project; the entries to the
    // trash or out of the tree.
    MMacroCommand* makeEventRemovals(const std::vector<PMediaDescriptor*>& media,
                                     const std::vector<CmObject*>& regions);
    GTreeMacroCommand* makeTreeRemovals(const std::vector<GTreeEntry*>& entries, bool toTrash,
                                        GActionProcessorBase* processor);
    void performDeletion(const std::vector<GTreeEntry*>& entries, const std::vector<PMediaDescriptor*>& media,
                         const std::vector<CmObject*>& regions, bool toTrash);
    bool canDropOnTrash(CmObject* object);
    bool canDropMedium(PMediaDescriptor* medium, GTreeEntry* target);
    int compareMedia(PMediaDescriptor* a, PMediaDescriptor* b, int column);
    void drawImageCell(PMediaDescriptor* medium, UDrawPort& port, const URect& rect);
    void drawRegionImageCell(CmObject* region, UDrawPort& port, const URect& rect);
    bool getRegionCellText(CmObject* region, int columnId, CmText& text) const;
    bool renameRegion(CmObject* region, const char* text);
    void appendRegionRemovals(CmObject* region, MMacroCommand& macro) const;
    bool clickStatusCell(GTreeEntry* entry, GTreeViewerBase* viewer);
    bool clickImageCell(GTreeEntry* entry, const URect& rect, GTreeViewerBase* viewer);
    void drawStatusIcons(PMediaDescriptor* medium, UDrawPort& port, const URect& rect, int x);
    bool showDescription(GTreeEntry* entry, const URect& rect, GTreeViewerBase* viewer);
    bool editOriginCell(GTreeEntry* entry, const URect& rect, GTreeViewerBase* viewer);
    // The Media column (PPoolInformerEditors.cpp).
    bool openEditorCell(GTreeEntry* entry, GTreeViewerBase* viewer);
    UWindow* createEditor(PMediaDescriptor* medium, GTreeViewerBase* viewer);
    bool offerMissingMedium(PMediaDescriptor* medium);

    PPoolView* poolView { nullptr };
    FSharedHolder<PPool> pool;
    FSharedHolder<UColumnList> columnList;
    // While set, news of media are not shown (the informer is changing them itself).
    static constexpr std::uint32_t ignoreNewsBit { 0x1 };
    std::uint32_t updateWord { 0 };
    // Shared by every pool window (steady clock, ms); 0 once a clip that is not recording changed.
    static inline std::int64_t lastRecordingRedraw { 0 };
};
