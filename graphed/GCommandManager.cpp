#include "graphed/GCommandManager.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FGlobalInstance.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GAction.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandCategory.h"
#include "graphed/GCommandEditor.h"
#include "graphed/GKeyCommand.h"
#include "gui/application/UController.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "storage/FDefaultPool.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(GCommandManager, GModel, 0)

UTranslationRecord GCommandManager::unreadableText { "Could not read keycommands" };

namespace {

GCommandManager* current = nullptr;

[[maybe_unused]] const GCommandManager* const tableAtLoad = GCommandManager::getGlobal();

const FInitializer commandManagerHook(&GCommandManager::startUp, GCommandManager::startUpHookName);

}  // namespace

GCommandManager::GCommandManager() : previous(current) {
    current = this;
}

GCommandManager::~GCommandManager() {
    if (current == this) current = previous;
}

GCommandManager* GCommandManager::getGlobal() {
    FGlobalInstance<GCommandManager>::get();
    return current;
}

bool GCommandManager::startUp() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    GCommandManager* table = getGlobal();
    if (defaults && table) defaults->addAutoSaver(table, 0, true, autoSaverName);
    return true;
}

// ---- Commands and categories ---------------------------------------------------------------

void GCommandManager::addCommands(const Entry* table, int count) {
    for (int i = 0; table && i < count; ++i) {
        const Entry& entry = table[i];
        addCommand(entry.category, entry.name, UKeyCode(entry.character, entry.code, entry.modifiers));
    }
}

GCommand* GCommandManager::addCommand(const char* category, const char* name, const UKeyCode& key) {
    GCommand* command = findCommand(category, name);
    if (command) {
        command->addKey(key);
    } else {
        command = createCommand(new GCommand(category, name, key));
    }
    registerKey(category, name, key);
    return command;
}

GCommand* GCommandManager::findOrAddCommand(const char* category, const char* name, const char* title) {
    GCommand* command = findCommand(category, name);
    return command ? command : createCommand(new GCommand(category, name, title));
}

// Keys read from the stored state before the command existed come before its own defaults.
GCommand* GCommandManager::createCommand(GCommand* command) {
    const char* category = command->getCategory().getChars();
    const char* name = command->getName().getChars();
    GCommandCategory* home = findCategory(category);
    if (!home) home = addCategory(category);
    home->addCommand(command);
    for (GKeyCommand* pending : findPendingKeys(category, name)) registerKey(category, name, pending->getKey());
    return command;
}

GCommand* GCommandManager::findCommand(const char* category, const char* name) const {
    const GCommandCategory* home = findCategory(category);
    return home ? home->findCommand(name) : nullptr;
}

bool GCommandManager::removeCommand(const char* category, const char* name) {
    GCommandCategory* home = findCategory(category);
    GCommand* command = home ? home->findCommand(name) : nullptr;
    if (!command) return false;
    removeKeysOf(category, name);
    return home->removeCommand(command);
}

GCommandCategory* GCommandManager::addCategory(const char* name) {
    categories.emplace_back(new GCommandCategory(name));
    return categories.back().get();
}

bool GCommandManager::removeCategory(const char* name) {
    const GCommandCategory* home = findCategory(name);
    if (!home) return false;
    std::erase_if(categories, [home](const auto& held) { return held.get() == home; });
    return true;
}

GCommandCategory* GCommandManager::findCategory(const char* name) const {
    const CmText wanted(name);
    for (const auto& category : categories)
        if (category->getName().compare(wanted) == 0) return category.get();
    return nullptr;
}

GCommandCategory* GCommandManager::getCategoryAt(int index) const {
    return index >= 0 && index < getCategoryCount() ? categories[static_cast<std::size_t>(index)].get() : nullptr;
}

void GCommandManager::addCommandTarget(CmObject* target) {
    if (target && std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
}

void GCommandManager::removeCommandTarget(CmObject* target) {
    std::erase(targets, target);
}

// ---- Key commands --------------------------------------------------------------------------

bool GCommandManager::registerKey(const char* category, const char* name, const UKeyCode& key) {
    if (GKeyCommand::isEmptyKey(key) || findKey(key)) return true;
    keyCommands.emplace_back(new GKeyCommand(category, name, key));
    showShortcutOf(category, name);
    return true;
}

GKeyCommand* GCommandManager::findKey(const UKeyCode& key) const {
    const std::int32_t packed = GKeyCommand::storedForm(key).getPackedValue();
    for (const auto& keyCommand : keyCommands)
        if (keyCommand->getPackedCode() == packed) return keyCommand.get();
    return nullptr;
}

bool GCommandManager::removeKey(const UKeyCode& key) {
    const std::int32_t packed = GKeyCommand::storedForm(key).getPackedValue();
    const auto at = std::find_if(keyCommands.begin(), keyCommands.end(),
                                 [packed](const auto& keyCommand) { return keyCommand->getPackedCode() == packed; });
    if (at == keyCommands.end()) return false;
    const FSharedHolder<GKeyCommand> removed(at->take());
    keyCommands.erase(at);
    showShortcutOf(removed->getCategory().getChars(), removed->getCommand().getChars());
    return true;
}

std::vector<GKeyCommand*> GCommandManager::findKeysOfCommand(const char* category, const char* name) const {
    std::vector<GKeyCommand*> found;
    for (const auto& keyCommand : keyCommands)
        if (keyCommand->isFor(category, name)) found.push_back(keyCommand.get());
    return found;
}

std::vector<GKeyCommand*> GCommandManager::findPendingKeys(const char* category, const char* name) const {
    std::vector<GKeyCommand*> found;
    for (const auto& keyCommand : pendingKeys)
        if (keyCommand->isFor(category, name)) found.push_back(keyCommand.get());
    return found;
}

GKeyCommand* GCommandManager::getKeyCommandAt(int index) const {
    return index >= 0 && index < getKeyCommandCount() ? keyCommands[static_cast<std::size_t>(index)].get() : nullptr;
}

void GCommandManager::clearKeys() {
    keyCommands.clear();
    pendingKeys.clear();
    showAllShortcuts();
}

void GCommandManager::removeKeysOf(const char* category, const char* name) {
    std::erase_if(keyCommands, [category, name](const auto& keyCommand) { return keyCommand->isFor(category, name); });
    showShortcutOf(category, name);
}

bool GCommandManager::executeKey(const UKeyCode& key) {
    const GKeyCommand* keyCommand = findKey(key);
    if (!keyCommand) return false;
    FSharedHolder<GAction> action(
        new GAction(keyCommand->getCategory().getChars(), keyCommand->getCommand().getChars()));
    action->submit();
    return true;
}

void GCommandManager::openWindow(bool flag) {
    if (flag) return;
    auto* editor = new GCommandEditor(this);
    editor->run();
    editor->release();
}

// ---- Menu shortcuts ------------------------------------------------------------------------

void GCommandManager::showShortcutOf(const char* category, const char* name) {
    GCommand* command = findCommand(category, name);
    if (!command) return;
    const std::vector<GKeyCommand*> keys = findKeysOfCommand(category, name);
    updateMenuShortcuts(command, keys.empty() ? UKeyCode() : keys.back()->getKey());
}

void GCommandManager::showAllShortcuts() {
    for (const auto& category : categories) {
        for (int i = 0; i < category->getCommandCount(); ++i) {
            const GCommand* command = category->getCommandAt(i);
            showShortcutOf(command->getCategory().getChars(), command->getName().getChars());
        }
    }
}

void GCommandManager::setShortcuts(UMenu* menu, const GCommand* command, const UKeyCode& key) {
    for (int i = 0; menu && i < menu->getItemCount(); ++i) {
        UMenuItem* item = menu->getItemAt(i);
        if (item->getTarget() == command) item->setKey(key);
        setShortcuts(item->getSubMenu(), command, key);
    }
}

void GCommandManager::updateMenuShortcuts(GCommand* command, const UKeyCode& key) {
    const UController* controller = UController::get();
    if (!command || !controller) return;
    std::vector<UMenuBar*> bars { controller->getMenuBar() };
    if (const UDesktop* desktop = controller->getDesktop())
        for (UWindow* window : desktop->getAllWindows()) bars.push_back(window->getMenuBar());
    const UKeyCode shown = GKeyCommand::shownForm(key);
    for (UMenuBar* bar : bars)
        for (int i = 0; bar && i < bar->getMenuCount(); ++i) setShortcuts(bar->getMenuAt(i), command, shown);
}

// ---- Stored state --------------------------------------------------------------------------

bool GCommandManager::writeTo(FArchive* archive) const {
    std::vector<const GKeyCommand*> entries;
    for (const auto& keyCommand : keyCommands)
        if (findCommand(keyCommand->getCategory().getChars(), keyCommand->getCommand().getChars()))
            entries.push_back(keyCommand.get());
    KeyList keyless;
    for (const auto& category : categories) {
        for (int i = 0; i < category->getCommandCount(); ++i) {
            const GCommand* command = category->getCommandAt(i);
            const char* categoryName = command->getCategory().getChars();
            const char* name = command->getName().getChars();
            if (findKeysOfCommand(categoryName, name).empty())
                keyless.emplace_back(new GKeyCommand(categoryName, name, UKeyCode()));
        }
    }
    for (const auto& entry : keyless) entries.push_back(entry.get());
    bool written = archive->getStream()->writeInt32(static_cast<std::int32_t>(entries.size()));
    for (const GKeyCommand* entry : entries) written = written && entry->writeTo(archive);
    return written;
}

bool GCommandManager::readFrom(FArchive* archive) {
    std::int32_t count = 0;
    if (!archive->getStream()->readInt32(count)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        FSharedHolder<GKeyCommand> entry(new GKeyCommand);
        if (!entry->readFrom(archive)) {
            showAllShortcuts();
            if (UController::get()) UAlert::show(getTranslatedString(&unreadableText));
            return false;
        }
        applyStoredEntry(entry.get());
    }
    if (count > 0) showAllShortcuts();
    return archive->getError() == 0;
}

// A stored key takes its key from whichever command had it; a stored empty
// key takes away the keys the command was registered with.
void GCommandManager::applyStoredEntry(GKeyCommand* entry) {
    const char* category = entry->getCategory().getChars();
    const char* name = entry->getCommand().getChars();
    const bool empty = GKeyCommand::isEmptyKey(entry->getKey());
    if (!findCommand(category, name)) {
        if (!empty) {
            entry->retain();
            pendingKeys.emplace_back(entry);
        }
        return;
    }
    if (empty) {
        removeKeysOf(category, name);
        return;
    }
    removeKey(entry->getKey());
    entry->retain();
    keyCommands.emplace_back(entry);
}
