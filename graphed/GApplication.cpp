#include "graphed/GApplication.h"

#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "graphed/GDocument.h"
#include "graphed/GKeyCommand.h"
#include "graphed/GOpenDocumentOptions.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GRecentDocumentPaths.h"
#include "graphed/GWindowLayoutMenuLayer.h"
#include "gui/application/UController.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFileSelectorFilter.h"
#include "gui/windows/UWindow.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

TARVEX_DEFINE_CLASS(GApplication, UApplication, 0)

UTranslationRecord GApplication::preferencesText { "Preferences..." };
UTranslationRecord GApplication::keyCommandsText { "Key Commands..." };
UTranslationRecord GApplication::saveAsTitle { "Save As" };
UTranslationRecord GApplication::openTitle { "Open" };
UTranslationRecord GApplication::revertQuestion { "Revert to the previously saved version?" };
UTranslationRecord GApplication::revertButton { "Revert" };
UTranslationRecord GApplication::cancelButton { "Cancel" };

namespace {

constexpr std::uint8_t ctrl { UKeyCode::controlModifier };
constexpr std::uint8_t shift { UKeyCode::shiftModifier };
constexpr std::uint8_t alt { UKeyCode::altModifier };

const GCommandManager::Entry standardCommands[] = {
    { "File", "New", 'N', 0, ctrl },
    { "File", "Open", 'O', 0, ctrl },
    { "File", "Close", 'W', 0, ctrl },
    { "File", "Save", 'S', 0, ctrl },
    { "File", "Save New Version", 'S', 0, ctrl | alt },
    { "File", "Save As", 'S', 0, ctrl | shift },
    { "File", "Revert", 0, 0, 0 },
    { "File", "Quit", 'Q', 0, ctrl },
    { "File", "Preferences", 0, 0, 0 },
    { "File", "Key Commands", 0, 0, 0 },
    { "Edit", "Undo", 'Z', 0, ctrl },
    { "Edit", "Redo", 'Z', 0, ctrl | shift },
    { "Edit", "History", 0, 0, 0 },
    { "Edit", "Cut", 'X', 0, ctrl },
    { "Edit", "Copy", 'C', 0, ctrl },
    { "Edit", "Paste", 'V', 0, ctrl },
    { "Edit", "Delete", 0, UKeyCode::codeDelete, 0 },
    { "Edit", "Delete", 0, UKeyCode::codeBack, 0 },
    { "Edit", "Select All", 'A', 0, ctrl },
    { "Edit", "Select None", 'A', 0, ctrl | shift },
};

// The standard items' commands, by tag (1-15).
struct BoundItem {
    std::int32_t tag;
    const char* category;
    const char* name;
};
const BoundItem standardItems[] = {
    { UApplication::newTag, "File", "New" },
    { UApplication::openTag, "File", "Open" },
    { UApplication::closeTag, "File", "Close" },
    { UApplication::saveTag, "File", "Save" },
    { UApplication::saveAsTag, "File", "Save As" },
    { UApplication::revertTag, "File", "Revert" },
    { UApplication::quitTag, "File", "Quit" },
    { UApplication::undoTag, "Edit", "Undo" },
    { UApplication::redoTag, "Edit", "Redo" },
    { UApplication::cutTag, "Edit", "Cut" },
    { UApplication::copyTag, "Edit", "Copy" },
    { UApplication::pasteTag, "Edit", "Paste" },
    { UApplication::deleteTag, "Edit", "Delete" },
    { UApplication::selectAllTag, "Edit", "Select All" },
    { UApplication::selectNoneTag, "Edit", "Select None" },
};

const FInitializer applicationHook(&GApplication::registerApplicationDefaults, GApplication::startUpHookName,
                                   GCommandManager::startUpHookName);

bool isNoMdiRun() {
    const UController* controller = UController::get();
    return controller && controller->isNoMdi();
}

// Keeps the stored value, else stores the default.
std::int32_t initialiseDefault(FDefaultPool* defaults, const char* key, std::int32_t value) {
    std::int32_t stored = value;
    if (defaults->readInt(GApplication::defaultsSection, key, stored)) return stored;
    defaults->setInt(GApplication::defaultsSection, key, value);
    return value;
}

GApplication* runningApplication() {
    UApplication* application = UApplication::get();
    return application && application->isKindOf("GApplication") ? static_cast<GApplication*>(application) : nullptr;
}

class BusyCursor {
public:
    BusyCursor() { show(true); }
    ~BusyCursor() { show(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    static void show(bool on) {
        if (UController* controller = UController::get()) controller->showBusyCursor(on);
    }
};

}  // namespace

const GApplication::StandardAction GApplication::standardActions[] = {
    { "File", "New", &GApplication::always, &GApplication::fileNew },
    { "File", "Open", &GApplication::always, &GApplication::fileOpen },
    { "File", "Close", &GApplication::hasFrontDocumentWindow, &GApplication::fileClose },
    { "File", "Save", &GApplication::canSave, &GApplication::fileSave },
    { "File", "Save New Version", &GApplication::canSave, &GApplication::fileSaveNewVersion },
    { "File", "Save As", &GApplication::hasActiveDocument, &GApplication::fileSaveAs },
    { "File", "Revert", &GApplication::canRevert, &GApplication::fileRevert },
    { "File", "Quit", &GApplication::always, &GApplication::fileQuit },
    { "File", "Preferences", &GApplication::always, &GApplication::filePreferences },
    { "File", "Key Commands", &GApplication::always, &GApplication::fileKeyCommands },
    { "Edit", "Undo", &GApplication::always, &GApplication::editUndo },
    { "Edit", "Redo", &GApplication::always, &GApplication::editRedo },
};

GApplication::GApplication() {
    construct();
}

GApplication::GApplication(int noMdi, const char* name) : UApplication(noMdi, name) {
    construct();
}

void GApplication::construct() {
    actionProcessor.reset(new GActionProcessor);
    preferenceManager.reset(new GPreferenceManager);
    GActionProcessor::setApplicationProcessor(actionProcessor.get());
    GRecentDocumentPaths::get()->setOpenTarget(this);
    GWindowLayoutMenuLayer::install();
}

GApplication::~GApplication() {
    if (GActionProcessor::getApplicationProcessor() == actionProcessor.get())
        GActionProcessor::setApplicationProcessor(nullptr);
    if (GRecentDocumentPaths::get()->getOpenTarget() == this) GRecentDocumentPaths::get()->setOpenTarget(nullptr);
}

// ---- Settings ---------------------------------------------------------------------------

bool GApplication::registerApplicationDefaults() {
    if (GCommandManager* table = GCommandManager::getGlobal())
        table->addCommands(standardCommands, static_cast<int>(std::size(standardCommands)));
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return true;
    defaults->addAutoSaver(GRecentDocumentPaths::get(), 0, false, GRecentDocumentPaths::classRecord()->getName());
    const std::int32_t action = isNoMdiRun() ? topLevelStartupAction : mdiStartupAction;
    const bool on = initialiseDefault(defaults, autoSaveStateKey, 1) != 0;
    const std::int32_t interval = initialiseDefault(defaults, autoSaveIntervalKey, defaultAutoSaveInterval);
    const std::int32_t stored = initialiseDefault(defaults, startupActionKey, action);
    if (GApplication* application = runningApplication()) {
        application->autoSave = on;
        application->autoSaveInterval = interval;
        application->startupAction = stored;
    }
    static bool callbackAdded = false;
    if (!callbackAdded) defaults->addSaveCallback(&GApplication::storeApplicationDefaults);
    callbackAdded = true;
    return true;
}

void GApplication::storeApplicationDefaults() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    GApplication* application = runningApplication();
    if (!defaults || !application) return;
    defaults->setInt(defaultsSection, autoSaveStateKey, application->autoSave ? 1 : 0);
    defaults->setInt(defaultsSection, autoSaveIntervalKey, application->autoSaveInterval);
    defaults->setInt(defaultsSection, startupActionKey, application->startupAction);
}

bool GApplication::startUp() {
    lastAutoSaveTime = 0;
    bool on = autoSave;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        std::int32_t state = on ? 1 : 0;
        defaults->readInt(defaultsSection, autoSaveStateKey, state);
        on = state != 0;
        defaults->readInt(defaultsSection, autoSaveIntervalKey, autoSaveInterval);
        defaults->readInt(defaultsSection, startupActionKey, startupAction);
    }
    // Only switching on makes the application an idle task.
    autoSave = false;
    setAutoSave(on);
    const bool started = UApplication::startUp();
    updateRecentMenus(nullptr);
    // A document from the command line, or Ctrl held, overrides the stored action.
    if (!documents.empty()) return started;
    UController* controller = getController();
    if (controller && (controller->pollModifiers() & UController::controlBit)) {
        showOpenOptions();
        return started;
    }
    performStartupAction(startupActionOf(startupAction));
    return started;
}

// ---- Menus ------------------------------------------------------------------------------

UMenuBar* GApplication::createMenuBar() {
    UMenuBar* bar = UApplication::createMenuBar();
    for (const BoundItem& item : standardItems) {
        UMenu* menu = item.tag <= quitTag ? getFirstMenu() : getSecondMenu();
        bindStandardItem(menu, item.tag, item.category, item.name);
    }
    if (UMenu* file = getFirstMenu()) {
        if (UMenuItem* revert = file->findItemByTag(revertTag)) {
            const int after = revert->getPosition() + 1;
            addCommandItem(file, fileCategory, "Key Commands", getTranslatedString(&keyCommandsText), after, 0);
            addCommandItem(file, fileCategory, "Preferences", getTranslatedString(&preferencesText), after, 0);
            file->insertItem(after, UMenuItem::separatorText, 0, nullptr);
        }
    }
    return bar;
}

UMenuItem* GApplication::addCommandItem(UMenu* menu, const char* category, const char* name, const char* title,
                                        int position, std::int32_t tag, UBitmap* icon, const UKeyCode& key) {
    GCommandManager* table = GCommandManager::getGlobal();
    if (!menu || !table) return nullptr;
    GCommand* command = table->findOrAddCommand(category, name, title);
    const char* text = title ? title : command->getTitle().getChars();
    UMenuItem* item = position < 0 ? menu->appendItem(text, tag, command, icon)
                                   : menu->insertItem(position, text, tag, command, icon);
    if (key.getCharacter() != 0 || key.getCode() != 0) item->setKey(key);
    bindMenuItem(item, category, name, nullptr);
    return item;
}

UMenuItem* GApplication::bindStandardItem(UMenu* menu, std::int32_t tag, const char* category, const char* name) {
    UMenuItem* item = menu ? menu->findItemByTag(tag) : nullptr;
    bindMenuItem(item, category, name, nullptr);
    return item;
}

void GApplication::bindMenuItem(UMenuItem* item, const char* category, const char* name, const char* title) {
    GCommandManager* table = GCommandManager::getGlobal();
    if (!item || !table) return;
    GCommand* command = table->findOrAddCommand(category, name, title ? title : item->getText().getChars());
    item->setTarget(command);
    const std::vector<GKeyCommand*> keys = table->findKeysOfCommand(category, name);
    if (keys.empty()) return;
    UKeyCode key = keys.back()->getKey();
    const char character = key.getCharacter();
    if (character >= 'a' && character <= 'z')
        key = UKeyCode(static_cast<char>(std::toupper(character)), key.getCode(), key.getModifiers());
    item->setKey(key);
}

void GApplication::forgetMenu(UMenu* menu) {
    const auto found = std::find(recentMenus.begin(), recentMenus.end(), menu);
    if (found != recentMenus.end()) {
        recentMenus.erase(found);
        return;
    }
    UApplication::forgetMenu(menu);
}

bool GApplication::keyDown(const UKeyCode& key) {
    GCommandManager* table = GCommandManager::getGlobal();
    return table && table->executeKey(key);
}

// ---- Recent documents -------------------------------------------------------------------

UMenu* GApplication::createRecentMenu(const char* title) {
    auto* menu = new UMenu(title);
    recentMenus.push_back(menu);
    if (isNoMdiRun()) {
        fillRecentMenu(menu);
        return menu;
    }
    placeRecentMenu(menu);
    return menu;
}

// In the File menu, before its last two items (the separator and Quit); the
// submenu's item takes the reference.
void GApplication::placeRecentMenu(UMenu* menu) {
    UMenu* file = getFirstMenu();
    if (!file) return;
    if (file->getItemCount() < 3) {
        file->appendSubMenu(menu);
    } else {
        const int place = file->getItemCount() - 2;
        file->insertSubMenu(menu, place);
        file->insertItem(place, UMenuItem::separatorText, 0, nullptr);
    }
}

void GApplication::addRecentDocument(FNPath* path) {
    if (GRecentDocumentPaths::get()->addPath(path)) updateRecentMenus(nullptr);
}

void GApplication::updateRecentMenus(UMenu* menu) {
    if (menu) {
        fillRecentMenu(menu);
        return;
    }
    for (UMenu* each : recentMenus) fillRecentMenu(each);
}

void GApplication::fillRecentMenu(UMenu* menu) {
    GRecentDocumentPaths* recent = GRecentDocumentPaths::get();
    menu->removeAll();
    for (int i = 0; i < recent->getCount(); ++i) {
        const FNPath* path = recent->getPathAt(i);
        if (!path) continue;
        char text[1024];
        std::snprintf(text, sizeof text, recentItemFormat, i + 1, path->fullPath().getChars());
        UMenuItem* item = menu->appendItem(text, i, recent);
        item->setMnemonic('1' + i);
    }
    menu->setEnabled(menu->getItemCount() > 0);
}

// ---- Documents --------------------------------------------------------------------------

void GApplication::addDocument(GDocument* document) {
    if (document && std::find(documents.begin(), documents.end(), document) == documents.end())
        documents.push_back(document);
}

void GApplication::removeDocument(GDocument* document) {
    std::erase(documents, document);
}

const FFileType* GApplication::getDocumentFileType() {
    static const FFileType none;
    return &none;
}

bool GApplication::openDocument(FNPath* path) {
    if (!path) return false;
    const FFileType* type = getDocumentFileType();
    if (!type || !path->getFileType().matches(type)) return false;
    return openDocumentPath(path, false) != nullptr;
}

GDocument* GApplication::openDocumentPath(FNPath* path, bool noReuse) {
    FSharedHolder<FNPath> chosen;
    if (path) {
        path->retain();
        chosen.reset(path);
    } else {
        FNPath folder(FNPath::folderKind);
        folder.loadDefaultPath(openFolderKey);
        UFileSelector selector(UFileSelectorFilter::openOne, getTranslatedString(&openTitle), getDocumentFileType(),
                               &folder);
        if (selector.run() < 1 || !selector.getPath(0)) return nullptr;
        chosen.reset(static_cast<FNPath*>(selector.getPath(0)->clone()));
        FNPath parent(*chosen);
        parent.ascend();
        parent.storeAsDefaultPath(openFolderKey);
        if (!noReuse) {
            for (GDocument* open : documents)
                if (open->getPath() && open->getPath()->isEqual(chosen.get())) return open;
        }
    }
    GDocument* document = readDocument(chosen.get());
    if (!document) return nullptr;
    document->openWindow(0);
    addRecentDocument(chosen.get());
    return document;
}

bool GApplication::saveDocument(GDocument* document, FNPath* path) {
    FNPath* target = path ? path : (document ? document->getPath() : nullptr);
    if (!document || !target) return false;
    if (!writeDocument(document, target)) return false;
    if (!path) addRecentDocument(target);
    document->clearModified();
    return true;
}

// ---- File and Edit actions --------------------------------------------------------------

const GApplication::StandardAction* GApplication::findAction(const GAction* action) {
    if (!action) return nullptr;
    for (const StandardAction& entry : standardActions) {
        if (action->getCategory() == entry.category && action->getName() == entry.name) return &entry;
    }
    return nullptr;
}

int GApplication::handleMessage(FMessage* message) {
    if (message->isNamed(GOpenDocumentOptions::startupActionMessage)) return handleStartupAction(message);
    const bool perform = message->isId(GAction::submitMessage);
    if (perform || message->isId(GAction::canPerformMessage)) {
        CmObject* object = message->getObjectAttribute(GAction::actionAttribute);
        const GAction* action = object && object->isKindOf("GAction") ? static_cast<const GAction*>(object) : nullptr;
        if (const StandardAction* entry = findAction(action)) {
            if (!perform) return (this->*entry->available)() ? 1 : -1;
            if ((this->*entry->available)()) (this->*entry->perform)();
            return 1;
        }
    }
    return UApplication::handleMessage(message);
}

bool GApplication::hasFrontDocumentWindow() {
    const UDesktop* desktop = UDesktop::get();
    return desktop && desktop->getFrontDocumentWindow();
}

bool GApplication::canSave() {
    const GDocument* document = getActiveDocument();
    return document && document->isModified();
}

bool GApplication::canRevert() {
    const GDocument* document = getActiveDocument();
    return document && document->getPath();
}

void GApplication::fileNew() {
    newDocument(0);
}

void GApplication::fileOpen() {
    BusyCursor busy;
    openDocumentPath(nullptr, false);
}

void GApplication::fileClose() {
    if (const UDesktop* desktop = UDesktop::get()) {
        if (UWindow* front = desktop->getFrontDocumentWindow()) front->close();
    }
}

void GApplication::fileSave() {
    save(false);
}

void GApplication::fileSaveNewVersion() {
    save(true);
}

void GApplication::save(bool newVersion) {
    GDocument* document = getActiveDocument();
    if (!document) return;
    if (!document->getPath()) {
        FNPath start;
        document->copyPath(&start);
        saveToChosenPath(document, getTranslatedString(&saveAsTitle), &start);
        return;
    }
    if (newVersion) {
        FSharedHolder<FNPath> next(static_cast<FNPath*>(document->getPath()->clone()));
        next->makeUnique();
        document->setPath(next.get());
    }
    saveDocument(document, nullptr);
}

void GApplication::fileSaveAs() {
    GDocument* document = getActiveDocument();
    if (!document) return;
    FNPath start;
    document->copyPath(&start);
    saveToChosenPath(document, getTranslatedString(&saveAsTitle), &start);
}

bool GApplication::saveToChosenPath(GDocument* document, const char* title, FNPath* start) {
    UFileSelector selector(UFileSelectorFilter::save, title, getDocumentFileType(), start);
    if (selector.run() < 1 || !selector.getPath(0)) return false;
    document->setPath(selector.getPath(0));
    return saveDocument(document, nullptr);
}

void GApplication::fileRevert() {
    GDocument* document = getActiveDocument();
    if (!document || !document->getPath()) return;
    const int answer = UAlert::show(getTranslatedString(&revertQuestion), getTranslatedString(&revertButton),
                                    getTranslatedString(&cancelButton));
    if (answer != 1) return;
    BusyCursor busy;
    FSharedHolder<FNPath> path(static_cast<FNPath*>(document->getPath()->clone()));
    if (openDocumentPath(path.get(), true)) document->closeWindow();
}

void GApplication::fileQuit() {
    quit();
}

void GApplication::filePreferences() {
    if (preferenceManager) preferenceManager->showEditor();
}

void GApplication::fileKeyCommands() {
    if (GCommandManager* table = GCommandManager::getGlobal()) table->openWindow(false);
}

void GApplication::editUndo() {
    actionProcessor->undo();
}

void GApplication::editRedo() {
    actionProcessor->redo();
}
