#pragma once

// The one keeper of window layouts: the global layouts (saved with the
// defaults store), the current document's layout set, the registered window
// factories and layout options, and the "Window Layouts" menus. It stores
// and applies layouts, switches them as documents become active, reads and
// writes them with documents and answers the layout commands.

#include "collect/CmLinkedList.h"
#include "collect/FShared.h"
#include "gui/application/UKeyCode.h"
#include "gui/layouts/UWindowLayoutMenus.h"

#include <cstdint>
#include <vector>

class CmText;
class UWindow;
class UWindowFactory;
class UWindowLayout;
struct UTranslationRecord;
struct UWindowLayoutSet;

class UWindowManager : public FShared {
    TARVEX_CLASS(UWindowManager)

    // Flag bits.
    static constexpr std::uint16_t applyingFlag { 0x01 };  // windows shown meanwhile do not activate
    static constexpr std::uint16_t arrangementChangedFlag { 0x02 };  // windows were shown, moved, sized or closed
    static constexpr std::uint16_t openingDocumentFlag { 0x04 };  // editors restore every aspect
    // Bit optionShift + i: layout option i is on by default.
    static constexpr int optionShift { 4 };
    static constexpr int maxOptions { 11 };

    // The layout options of the editors: the time editors' zoom and position
    // (on by default) and the arrangement window's track height (off).
    static constexpr const char* zoomOption { "Zoom" };
    static constexpr const char* positionOption { "Position" };
    static constexpr const char* trackHeightOption { "Track Height" };

    // Stored forms.
    static constexpr std::int32_t storedVersion { 1 };
    static constexpr std::int32_t listVersion { 0 };
    // A list version that says no list follows.
    static constexpr std::int32_t noListVersion { -1 };

    // Commands and menu items.
    static constexpr const char* commandCategory { "Window Layout" };
    static constexpr const char* newCommand { "New" };
    static constexpr const char* toggleLockCommand { "Toggle Lock State" };
    static constexpr const char* organizeCommand { "Organize" };
    static constexpr const char* layoutCommandFormat { "Layout %d" };
    static constexpr const char* layoutCommandPrefix { "Layout" };
    static constexpr int newCommandId { 10005 };
    static constexpr int lockCommandId { 10006 };
    static constexpr int organizeCommandId { 10007 };
    static constexpr int firstLayoutCommandId { 10008 };
    // Layouts listed in a menu before "More...".
    static constexpr int maxListedLayouts { 9 };
    static constexpr int listedCommandCount { 9 };
    static constexpr const char* itemFormat { "%d - " };
    static constexpr const char* lockedItemFormat { "(%d) - " };
    static constexpr const char* titleNumberFormat { " %d" };
    static constexpr const char* lockedTitleNumberFormat { " (%d)" };
    static constexpr const char* layoutNameFormat { "Layout %d" };
    static constexpr const char* organizePanelClass { "UWindowManagerPanel" };
    static UTranslationRecord newItemText;
    static UTranslationRecord organizeItemText;
    static UTranslationRecord lockItemText;
    static UTranslationRecord moreItemText;
    static UTranslationRecord windowLayoutsTitle;
    static UTranslationRecord windowTitle;
    static UTranslationRecord notFoundText;

    // One command of the "Window Layout" category with its default key.
    struct Command {
        const char* name;
        UKeyCode key;
    };

    UWindowManager();
    UWindowManager(const UWindowManager&) = delete;
    UWindowManager& operator=(const UWindowManager&) = delete;
    ~UWindowManager() override;

    // The manager, made on first use.
    static UWindowManager* getInstance();
    // The manager if it was made; the windows ask it without making it.
    static UWindowManager* peekInstance() { return instance; }
    // Ends the manager at the end of the run.
    static void destroyInstance();
    // Once per manager: makes it and has the defaults store save and restore it.
    static void startUp();
    // The layout commands with their default keys, for the command table.
    static const std::vector<Command>& getCommands();
    // A layout is being applied now.
    static bool isApplyingLayout();
    // A window was shown, moved, sized or closed.
    static void noteArrangementChanged();
    static void setMenuLayer(UWindowLayoutMenus* menus) { menuLayer = menus; }

    CmObject* clone() const override { return nullptr; }
    // Menu items chosen (1002 with "Tag"); answered 1 whether or not it did something.
    int handleMessage(FMessage* message) override;
    // A layout command by name ("New", "Toggle Lock State", "Organize", "Layout n").
    void performCommand(const char* name);

    // Factories, in registration order (retained).
    void addFactory(UWindowFactory* factory);
    void removeFactory(UWindowFactory* factory);
    UWindowFactory* findFactoryByName(const char* key) const;
    UWindowFactory* findFactoryForWindow(UWindow* window) const;

    // Layout options: at most maxOptions, in registration order.
    bool registerLayoutOption(const char* name, bool onByDefault);
    void setOptionDefault(int index, bool on);
    bool getOptionDefault(int index) const;
    int getOptionCount() const { return layoutOptions.getCount(); }
    // Null past the end.
    const char* getOptionName(int index) const;
    int indexOfOption(const char* name) const;
    // Index -1: the layout being applied now. Editors restoring their state
    // restore an aspect only when restoresOption says so.
    bool layoutIncludesOption(const char* name, int layoutIndex) const;
    void setLayoutIncludesOption(const char* name, bool on, int layoutIndex);
    bool layoutIncludesOptionAt(int option, int layoutIndex) const;
    // These two tell the dependents.
    void setLayoutIncludesOptionAt(int option, int layoutIndex, bool on);
    void toggleLayoutOption(int option, int layoutIndex);
    // The layout being applied includes the option, or a document's windows are being opened.
    bool restoresOption(const char* name) const;

    // Layouts: the current set's first, then the global ones.
    int getLayoutCount() const;
    UWindowLayout* getLayoutAt(int index) const;
    int indexOfLayout(const UWindowLayout* layout) const;
    int getCurrentIndex() const { return indexOfLayout(currentLayout); }
    bool isGlobalRow(int index) const;
    bool isCurrent(int index) const { return currentLayout && getLayoutAt(index) == currentLayout; }
    // The translated "Not found" for an index without a layout.
    const char* getLayoutName(int index) const;
    bool renameLayout(int index, const char* text);
    bool isLayoutLocked(int index) const;
    bool setLayoutLocked(int index, bool locked);
    void toggleCurrentLock();
    // Stores the open windows in a new layout that becomes current; its
    // index, -1 when the user cancelled the naming dialog, 1 when interactive.
    int newLayout(bool interactive);
    bool removeLayout(int index);
    bool activateLayout(int index);
    void setCurrentLayout(UWindowLayout* layout);
    UWindowLayout* getCurrentLayout() const { return currentLayout; }

    // Documents.
    void setCurrentOwner(CmObject* owner, UWindowLayoutSet* set, bool rebuild);
    void ownerClosed(CmObject* owner);
    CmObject* getCurrentOwner() const { return currentOwner; }
    UWindowLayoutSet* getCurrentSet() const { return currentSet; }
    bool readLayoutIntoSet(FArchive* archive, UWindowLayoutSet* set);
    bool restoreDocumentWindow(UWindow* window, CmObject* owner, UWindowLayoutSet* set);
    bool readDocumentLayouts(FArchive* archive, UWindowLayoutSet* set);
    void prepareDocumentSave(CmObject* owner, UWindowLayoutSet* set);
    bool writeDocumentLayouts(FArchive* archive, CmObject* owner, UWindowLayoutSet* set);

    // Menus.
    CmObject* createMenu();
    void removeMenu(CmObject* menu);
    void rebuildMenus();
    // The items a "Window Layouts" menu shows now.
    std::vector<UWindowLayoutMenus::Item> makeMenuItems() const;
    // The Window menu's title now.
    CmText makeWindowMenuTitle() const;
    void openOrganizePanel();

    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    std::uint16_t getFlags() const { return flags; }
    void setFlag(std::uint16_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    UWindowLayout* getApplyingLayout() const { return applyingLayout; }
    void setApplyingLayout(UWindowLayout* layout) { applyingLayout = layout; }
    const CmLinkedList& getGlobalLayouts() const { return globalLayouts; }

private:
    // The layout list's stored form.
    static bool readLayoutList(FArchive* archive, CmLinkedList& list);
    static bool writeLayoutList(FArchive* archive, const CmLinkedList& list);

    // Runs the naming dialog on the layout; false when the user cancelled.
    static bool askName(UWindowLayout* layout);
    bool inCurrentSet(const UWindowLayout* layout) const;
    UWindowLayout* newTemporaryLayout(CmObject* owner, bool copyDefaults);
    // The set's current index follows the current layout's place.
    void syncCurrentIndex();
    void enterSet(CmObject* owner, UWindowLayoutSet* set);
    void activateByCommand(int number);

    static inline UWindowManager* instance { nullptr };
    static inline bool started { false };
    static inline UWindowLayoutMenus* menuLayer { nullptr };

    std::uint16_t flags { 0 };
    CmLinkedList globalLayouts;
    CmLinkedList factories;
    // The "Window Layouts" menus; not owned.
    CmLinkedList menus;
    // CmStrings.
    CmLinkedList layoutOptions;
    UWindowLayout* currentLayout { nullptr };
    // Compared by identity only.
    CmObject* currentOwner { nullptr };
    UWindowLayoutSet* currentSet { nullptr };
    UWindowLayout* applyingLayout { nullptr };
    // A document save stored its windows already; the snapshot it made is
    // written with the document but not kept.
    bool savePrepared { false };
    UWindowLayout* saveSnapshot { nullptr };
};
