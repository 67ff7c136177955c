#pragma once

// The modal preferences dialog: the tree of pages at the left, the title and
// the page of the selected entry at the right, Apply, Defaults, OK and
// Cancel below. A page is the editor lines of its entry's preferences (or
// the page a preference builds whole) and is built the first time its entry
// is selected; edits stay in the pages until Apply or OK hands them to the
// preferences, so that Cancel leaves the program as it was. The dialog
// remembers which entry was selected when it closed.

#include "gui/windows/UModalDialog.h"

#include <cstdint>
#include <map>
#include <vector>

class GPreference;
class GPreferenceManager;
class GTreeEntry;
class GTreeView;
class GTreeViewer;
class UFrame;
class UTextDisplay;

class GPreferenceEditor : public UModalDialog {
    TARVEX_CLASS(GPreferenceEditor)

    static constexpr int dialogWidth { 550 };
    static constexpr int dialogHeight { 350 };
    static constexpr std::int32_t dialogStyle { 0x20F2 };
    static constexpr const char* helpTopic { "preferences" };
    static constexpr std::int32_t applyTag { 1000 };
    static constexpr std::int32_t defaultsTag { 1001 };
    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr int treeWidth { 180 };
    static constexpr int titleHeight { 25 };
    static constexpr std::uint32_t treeOptions { 0x00B };
    static constexpr std::uint32_t treeScrollFlags { 0x13 };
    static constexpr std::int32_t informerFlags { 7 };
    // The scheme's metric of a line's height, the title's font and the named colour of its ground.
    static constexpr int lineHeightMetric { 3 };
    static constexpr int titleFontIndex { 6 };
    static constexpr int titleBrushColour { 9 };
    static constexpr int titleTextColour { 0 };
    static constexpr const char* focusSection { "PreferenceEditor" };
    static constexpr const char* focusKey { "FocusEntry" };

    GPreferenceEditor() = default;
    // The manager outlives the dialog; the stored entry is selected.
    explicit GPreferenceEditor(GPreferenceManager* manager);
    GPreferenceEditor(const GPreferenceEditor&) = delete;
    GPreferenceEditor& operator=(const GPreferenceEditor&) = delete;
    ~GPreferenceEditor() override;

    // The buttons and the tree's selection.
    void update(CmObject* sender, FChangeMessage message) override;
    // Remembers the selected entry and lets the pages go.
    void destroy() override;

    // Shows the entry's page, building it once; an entry without a page of
    // its own passes the selection to the next entry with content.
    void selectEntry(GTreeEntry* entry);
    // The buttons' work.
    void apply();
    void resetSelectedPage();

    GTreeEntry* getSelectedEntry() const { return selected; }
    UView* getCurrentPage() const { return currentPage; }
    UTextDisplay* getTitleDisplay() const { return titleDisplay; }
    int getBuiltPageCount() const { return static_cast<int>(pages.size()); }
    GTreeViewer* getTreeViewer() const;

    // Entries with content (a preference, or children) numbered depth first from the root.
    int contentNumberOf(const GTreeEntry* entry) const;
    GTreeEntry* contentEntryNumbered(int number) const;
    static bool hasContent(const GTreeEntry* entry);

private:
    // The built page of the entry, null when it has none.
    UView* buildPage(GTreeEntry* entry);
    GTreeEntry* nextContentEntry(const GTreeEntry* after) const;
    void showPage(UView* page);
    void releasePages();
    void addButtons();

    GPreferenceManager* manager { nullptr };
    GTreeView* treeView { nullptr };
    UTextDisplay* titleDisplay { nullptr };
    UFrame* pageFrame { nullptr };
    UView* currentPage { nullptr };
    GTreeEntry* selected { nullptr };
    // Each built page holds one reference here; a custom page is its preference's editor.
    std::map<GTreeEntry*, UView*> pages;
    std::vector<GPreference*> builtPreferences;
    std::map<GPreference*, UView*> customPages;
    bool listening { false };
    bool choosing { false };
};
