#pragma once

// The application of a document-based editor: the application's undo
// history, the standard File and Edit menus bound to the command table with
// its keys, the File and Edit actions (new, open, close, save, save as a new
// version, revert, quit, undo, redo), the list of open documents, the recent
// documents with their menus, and the auto-save and start-up settings kept
// in the defaults section "GApplication".

#include "collect/FSharedHolder.h"
#include "gui/application/UApplication.h"
#include "gui/application/UKeyCode.h"

#include <cstdint>
#include <vector>

class FFileType;
class GAction;
class GActionProcessor;
class GDocument;
class GPreferenceManager;
class UBitmap;
class UValue;

class GApplication : public UApplication {
    TARVEX_CLASS(GApplication)

    static constexpr const char* startUpHookName { "GApplication" };
    static constexpr const char* defaultsSection { "GApplication" };
    static constexpr const char* autoSaveStateKey { "Auto Save State" };
    static constexpr const char* autoSaveIntervalKey { "Auto Save Interval" };
    static constexpr const char* startupActionKey { "Startup Action" };
    static constexpr std::int32_t defaultAutoSaveInterval { 600000 };
    static constexpr std::int32_t mdiStartupAction { 0 };
    static constexpr std::int32_t topLevelStartupAction { 5 };
    static constexpr const char* fileCategory { "File" };
    static constexpr const char* editCategory { "Edit" };
    static constexpr const char* openFolderKey { "Project" };
    static constexpr const char* recentItemFormat { "%d %s" };

    // The standard preferences of addStandardPreferences, and their ids.
    static constexpr std::uint32_t knobModePreference { 0x01 };
    static constexpr std::uint32_t showTipsPreference { 0x02 };
    static constexpr std::uint32_t maximumUndoPreference { 0x04 };
    static constexpr std::uint32_t autoSavePreferences { 0x08 };
    static constexpr std::uint32_t startupPreference { 0x10 };
    static constexpr std::uint32_t dragDelayPreference { 0x20 };
    static constexpr std::uint32_t sliderModePreference { 0x40 };
    static constexpr std::uint32_t allStandardPreferences { 0x7F };
    enum PreferenceId : std::int32_t {
        showTipsId = 1000,
        maximumUndoId,
        autoSaveId,
        autoSaveIntervalId,
        startupActionId,
        knobModeId,
        dragDelayId,
        sliderModeId
    };
    static constexpr int standardDragDelay { 200 };
    static constexpr std::int32_t minuteMilliseconds { 60000 };
    // Start-up actions (in top-level window mode the stored value is one less).
    enum StartupAction : std::int32_t {
        doNothingAction,
        openLastAction,
        openDefaultAction,
        openDialogAction,
        templateDialogAction,
        openOptionsAction
    };
    static constexpr const char* defaultProjectName { "default" };

    static UTranslationRecord preferencesText;
    static UTranslationRecord keyCommandsText;
    static UTranslationRecord saveAsTitle;
    static UTranslationRecord openTitle;
    static UTranslationRecord revertQuestion;
    static UTranslationRecord revertButton;
    static UTranslationRecord cancelButton;

    // No controller: for the class registry.
    GApplication();
    GApplication(int noMdi, const char* name);
    GApplication(const GApplication&) = delete;
    GApplication& operator=(const GApplication&) = delete;
    ~GApplication() override;

    // The start-up hook: the standard commands, the recent documents as an
    // auto-saved object and the section's defaults.
    static bool registerApplicationDefaults();
    // Before the defaults are written: the section's three values.
    static void storeApplicationDefaults();

    // The File and Edit actions; the rest goes to UApplication.
    int handleMessage(FMessage* message) override;
    // The settings of the run, then the standard start; the recent menus filled.
    bool startUp() override;
    // The standard menus with their items bound to the command table.
    UMenuBar* createMenuBar() override;
    // A recent menu is forgotten here, any other menu by UApplication.
    void forgetMenu(UMenu* menu) override;
    // Only a file of the document type is opened.
    bool openDocument(FNPath* path) override;
    // Keys go to the command table's key commands.
    bool keyDown(const UKeyCode& key) override;

    virtual void knobModeChanged(int) { }
    virtual GDocument* newDocument(int) { return nullptr; }
    // Without a path the open dialog asks; an open document of the path is
    // answered unless noReuse.
    virtual GDocument* openDocumentPath(FNPath* path, bool noReuse);
    // True only when the file was written and closed; the document stays
    // modified otherwise.
    virtual bool saveDocument(GDocument* document, FNPath* path);
    virtual GDocument* getActiveDocument() { return nullptr; }
    virtual const FFileType* getDocumentFileType();
    // An item executing the command (found or added); the command's last
    // key replaces the key given.
    virtual UMenuItem* addCommandItem(UMenu* menu, const char* category, const char* name, const char* title,
                                      int position, std::int32_t tag, UBitmap* icon = nullptr,
                                      const UKeyCode& key = UKeyCode());
    virtual UMenuItem* bindStandardItem(UMenu* menu, std::int32_t tag, const char* category, const char* name);
    virtual void bindMenuItem(UMenuItem* item, const char* category, const char* name, const char* title);
    virtual UMenu* createRecentMenu(const char* title);
    // A new copy of one of the program's own menus ("Project", "Audio", ...) for a
    // window's own menu bar; null for a title the program has no menu of.
    virtual UMenu* createProgramMenu(const char*) { return nullptr; }
    virtual void addRecentDocument(FNPath* path);
    // The given recent menu, or every one for null.
    virtual void updateRecentMenus(UMenu* menu);

    // Registers the preferences of the flags; false when there is no
    // manager or the last one did not go in.
    bool addStandardPreferences(std::uint32_t flags);
    // The apply callback of the standard preferences, by the value's tag.
    static void applyApplicationPreference(UValue* value, int flag);
    static int getKnobMode() { return knobMode; }
    // The dialog of the ways to open or make a document, run modally; nothing
    // while it is open already.
    virtual void showOpenOptions();
    // The choice the open options dialog posted: a new document, an open
    // (of the path, else through the open dialog), or the dialog dismissed.
    int handleStartupAction(FMessage* message);
    // The action a stored start-up value stands for in this window mode.
    static std::int32_t startupActionOf(std::int32_t stored);
    void performStartupAction(std::int32_t action);

    // Switching on restarts the interval and makes the application an idle task.
    void setAutoSave(bool on);
    bool isAutoSave() const { return autoSave; }
    void setAutoSaveInterval(std::int32_t milliseconds) { autoSaveInterval = milliseconds; }
    std::int32_t getAutoSaveInterval() const { return autoSaveInterval; }
    void setStartupAction(std::int32_t action) { startupAction = action; }
    std::int32_t getStartupAction() const { return startupAction; }
    std::uint32_t getLastAutoSaveTime() const { return lastAutoSaveTime; }
    void setLastAutoSaveTime(std::uint32_t milliseconds) { lastAutoSaveTime = milliseconds; }

    void addDocument(GDocument* document);
    void removeDocument(GDocument* document);
    const std::vector<GDocument*>& getDocuments() const { return documents; }
    const std::vector<UMenu*>& getRecentMenus() const { return recentMenus; }
    GPreferenceManager* getPreferenceManager() const { return preferenceManager.get(); }

protected:
    // The document in the file; null when it cannot be read. The framework
    // stores no document kind of its own.
    virtual GDocument* readDocument(FNPath*) { return nullptr; }
    // True only when the whole document reached the file and the file was closed.
    virtual bool writeDocument(GDocument*, FNPath*) { return false; }

private:
    using Availability = bool (GApplication::*)();
    using Performer = void (GApplication::*)();
    struct StandardAction {
        const char* category;
        const char* name;
        Availability available;
        Performer perform;
    };
    static const StandardAction standardActions[];

    static const StandardAction* findAction(const GAction* action);
    void construct();
    void fillRecentMenu(UMenu* menu);
    void placeRecentMenu(UMenu* menu);
    bool saveToChosenPath(GDocument* document, const char* title, FNPath* start);

    bool always() { return true; }
    bool never() { return false; }
    void doNothing() { }
    bool hasFrontDocumentWindow();
    bool canSave();
    bool hasActiveDocument() { return getActiveDocument() != nullptr; }
    bool canRevert();
    void fileNew();
    void fileOpen();
    void fileClose();
    void fileSave();
    void fileSaveNewVersion();
    void fileSaveAs();
    void fileRevert();
    void fileQuit();
    void filePreferences();
    // The key commands dialog over the program's command table.
    void fileKeyCommands();
    void editUndo();
    void editRedo();
    void save(bool newVersion);

    static int knobMode;

    std::vector<GDocument*> documents;
    std::vector<UMenu*> recentMenus;
    std::uint32_t lastAutoSaveTime { 0 };
    bool autoSave { false };
    std::int32_t autoSaveInterval { defaultAutoSaveInterval };
    std::int32_t startupAction { 0 };
    FSharedHolder<GActionProcessor> actionProcessor;
    FSharedHolder<GPreferenceManager> preferenceManager;
};
