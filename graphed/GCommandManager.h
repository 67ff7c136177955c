#pragma once

// The table of every command the user can give by menu or key: commands in
// categories with their default keys, the key commands (the keys assigned
// now, first come first served, kept between runs as the auto-saved object
// "Key Commands"), and the global command targets that submitted actions
// reach after the front document window.

#include "collect/FSharedHolder.h"
#include "collect/GModel.h"
#include "gui/application/UKeyCode.h"

#include <cstdint>
#include <memory>
#include <vector>

class GCommand;
class GCommandCategory;
class GKeyCommand;
class UMenu;
struct UTranslationRecord;

class GCommandManager : public GModel {
    TARVEX_CLASS(GCommandManager)

    static constexpr const char* startUpHookName { "GCommandManager" };
    static constexpr const char* autoSaverName { "Key Commands" };
    static UTranslationRecord unreadableText;

    // One line of a subsystem's command registration table; no key is a
    // character and key code of 0.
    struct Entry {
        const char* category;
        const char* name;
        char character;
        std::uint8_t code;
        std::uint8_t modifiers;
    };

    // Becomes the program's table until it goes (then the one before it is again).
    GCommandManager();
    GCommandManager(const GCommandManager&) = delete;
    GCommandManager& operator=(const GCommandManager&) = delete;
    ~GCommandManager() override;

    // The table of the run, made at load.
    static GCommandManager* getGlobal();
    // The start-up hook: the key commands are saved to a file with the defaults.
    static bool startUp();

    CmObject* clone() const override { return nullptr; }
    // The stored key commands: an int32 count, the entries with keys in
    // their order, then an entry with an empty key for every command that
    // has none. Reading applies them over the registered defaults.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // Commands.
    void addCommands(const Entry* table, int count);
    // Creates the command when missing; the key joins its defaults and is registered.
    GCommand* addCommand(const char* category, const char* name, const UKeyCode& key);
    // A null title is the translated name.
    GCommand* findOrAddCommand(const char* category, const char* name, const char* title);
    GCommand* findCommand(const char* category, const char* name) const;
    // With every key command of it.
    bool removeCommand(const char* category, const char* name);

    // Categories, in order of creation.
    GCommandCategory* addCategory(const char* name);
    bool removeCategory(const char* name);
    GCommandCategory* findCategory(const char* name) const;
    int getCategoryCount() const { return static_cast<int>(categories.size()); }
    GCommandCategory* getCategoryAt(int index) const;

    // Global command targets, not owned, in order of addition.
    void addCommandTarget(CmObject* target);
    void removeCommandTarget(CmObject* target);
    const std::vector<CmObject*>& getCommandTargets() const { return targets; }

    // Key commands.
    // A key that some command has already stays with it; an empty key is ignored.
    bool registerKey(const char* category, const char* name, const UKeyCode& key);
    // The key command of the key; null when none.
    GKeyCommand* findKey(const UKeyCode& key) const;
    bool removeKey(const UKeyCode& key);
    std::vector<GKeyCommand*> findKeysOfCommand(const char* category, const char* name) const;
    // Those read from the stored state for commands not registered yet.
    std::vector<GKeyCommand*> findPendingKeys(const char* category, const char* name) const;
    int getKeyCommandCount() const { return static_cast<int>(keyCommands.size()); }
    GKeyCommand* getKeyCommandAt(int index) const;
    void clearKeys();
    // Submits the action of the key's command; false when no command has the key.
    bool executeKey(const UKeyCode& key);
    // The items of every menu bar whose target is the command show the key
    // (an empty key: no shortcut).
    void updateMenuShortcuts(GCommand* command, const UKeyCode& key);
    // The key commands dialog, run modally over this table; with the flag nothing opens.
    void openWindow(bool flag);

private:
    using KeyList = std::vector<FSharedHolder<GKeyCommand>>;

    GCommand* createCommand(GCommand* command);
    // The command's last key command becomes the shortcut its menu items show.
    void showShortcutOf(const char* category, const char* name);
    void showAllShortcuts();
    // One stored entry applied over the table.
    void applyStoredEntry(GKeyCommand* entry);
    void removeKeysOf(const char* category, const char* name);
    static void setShortcuts(UMenu* menu, const GCommand* command, const UKeyCode& key);

    std::vector<CmObject*> targets;
    std::vector<std::unique_ptr<GCommandCategory>> categories;
    KeyList keyCommands;
    KeyList pendingKeys;
    GCommandManager* previous { nullptr };
};
