#include "gui/application/UApplication.h"

#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UScheme.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/windows/UAlert.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "platform/win/WindowSystem.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"
#include "storage/UTranslator.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

TARVEX_DEFINE_CLASS(UApplication, FShared, 0)

UTranslationRecord UApplication::defaultName { "Application" };
UTranslationRecord UApplication::fileMenuText { "File" };
UTranslationRecord UApplication::editMenuText { "Edit" };
UTranslationRecord UApplication::newText { "New" };
UTranslationRecord UApplication::openText { "Open..." };
UTranslationRecord UApplication::closeText { "Close" };
UTranslationRecord UApplication::saveText { "Save" };
UTranslationRecord UApplication::saveAsText { "Save As..." };
UTranslationRecord UApplication::revertText { "Revert" };
UTranslationRecord UApplication::quitText { "Quit" };
UTranslationRecord UApplication::undoText { "Undo" };
UTranslationRecord UApplication::redoText { "Redo" };
UTranslationRecord UApplication::cutText { "Cut" };
UTranslationRecord UApplication::copyText { "Copy" };
UTranslationRecord UApplication::pasteText { "Paste" };
UTranslationRecord UApplication::deleteText { "Delete" };
UTranslationRecord UApplication::selectAllText { "Select All" };
UTranslationRecord UApplication::selectNoneText { "Select None" };

namespace {

UApplication* theApplication { nullptr };
CmText applicationName(UApplication::uninitializedText);
CmText versionText(UApplication::uninitializedText);
CmText versionSuffix;
CmText commandLine;
UScheme* firstScheme { nullptr };
UScheme* secondScheme { nullptr };

constexpr std::uint8_t controlKey { UKeyCode::controlModifier };

struct StandardItem {
    // Null for a separator.
    UTranslationRecord* text;
    std::int32_t tag;
    UKeyCode key;
    bool fixedAndDisabled;
};

}  // namespace

UApplication::UApplication() {
    applicationName = getTranslatedString(&defaultName);
    theApplication = this;
}

UApplication::UApplication(int noMdi, const char* name) {
    applicationName = name ? name : getTranslatedString(&defaultName);
    theApplication = this;
    controller = new UController(noMdi, applicationName.getChars());
}

UApplication::~UApplication() {
    // The clipboard package goes with the shut-down hooks the controller runs.
    delete controller;
    controller = nullptr;
    UWindowManager::destroyInstance();
    // One scheme held twice has a reference for each pointer; the views'
    // scheme must not outlive it.
    if (firstScheme && UScheme::getCurrent() == firstScheme) UScheme::setCurrent(nullptr);
    if (firstScheme) firstScheme->release();
    if (secondScheme) secondScheme->release();
    firstScheme = nullptr;
    secondScheme = nullptr;
    if (theApplication == this) theApplication = nullptr;
}

UApplication* UApplication::get() {
    return theApplication;
}

void UApplication::setCommandLine(const char* text) {
    commandLine = "";
    if (!text || !*text) return;
    std::string path = text;
    if (path[0] != '/') {
        char folder[PATH_MAX + 1] {};
        if (getcwd(folder, sizeof folder) != nullptr) path = std::string(folder) + "/" + path;
    }
    // The long form of an existing path; one that does not exist is taken as given.
    char resolved[PATH_MAX + 1] {};
    if (realpath(path.c_str(), resolved) != nullptr) path = resolved;
    commandLine = path.c_str();
}

const char* UApplication::getCommandLine() {
    return commandLine.getChars();
}

UScheme* UApplication::getFirstScheme() {
    return firstScheme;
}

UScheme* UApplication::getDialogScheme() {
    return secondScheme;
}

// ---- Start-up --------------------------------------------------------------------------

void UApplication::run() {
    UController* running = UController::get();
    if (!running || running->isQuitting()) return;
    loadLook();
    const std::uint32_t startTime = running->getTickCount();
    showAbout(true);
    if (splashWindow) running->processPendingMessages();
    didStart();
    if (!FInitializer::runInitializers()) {
        closeSplash();
        return;
    }
    installMenuBar();
    waitForSplash(startTime);
    running->run(this);
}

void UApplication::loadLook() {
    if (UTranslator* translator = UTranslator::get()) translator->loadTranslations();
    if (firstScheme) firstScheme->release();
    if (secondScheme) secondScheme->release();
    firstScheme = secondScheme = nullptr;
    createSchemes(firstScheme, secondScheme);
    UScheme::setCurrent(firstScheme);
    if (firstScheme) {
        firstScheme->loadSystemColors();
        firstScheme->loadSystemMetrics();
    }
    if (secondScheme && secondScheme != firstScheme) {
        secondScheme->loadSystemColors();
        secondScheme->loadSystemMetrics();
    }
}

void UApplication::installMenuBar() {
    UController* running = UController::get();
    if (!running) return;
    if (UMenuBar* bar = createMenuBar()) {
        running->setMenuBar(bar);
        bar->release();
    }
}

// The splash stays up to its time, unless the user holds a button or a modifier.
void UApplication::waitForSplash(std::uint32_t startTime) {
    UController* running = UController::get();
    win::WindowSystem* system = win::WindowSystem::get();
    while (splashWindow && running && system) {
        if (running->getMouseButtons() != 0 || running->pollModifiers() != 0) return;
        if (running->getTickCount() - startTime >= splashWait) return;
        system->sleep(splashPollPeriod);
    }
}

bool UApplication::startUp() {
    const UController* running = UController::get();
    if (running && running->getApplicationFolder()) {
        if (FFileSystem* files = FFileSystem::getCurrent()) {
            files->setCurrentFolder(const_cast<FNPath*>(running->getApplicationFolder()));
        }
    }
    closeSplash();
    if (!commandLine.isEmpty()) {
        auto* path = new FNPath(commandLine.getChars(), FNPath::fileKind);
        openDocument(path);
        path->release();
    }
    return true;
}

bool UApplication::createSchemes(UScheme*& first, UScheme*& second) {
    first = new UScheme;
    first->retain();
    second = first;
    return true;
}

// ---- Menus -----------------------------------------------------------------------------

UMenuBar* UApplication::createMenuBar() {
    auto* bar = new UMenuBar;
    const StandardItem fileItems[] = {
        { &newText, newTag, UKeyCode('N', 0, controlKey), false },
        { &openText, openTag, UKeyCode('O', 0, controlKey), false },
        { &closeText, closeTag, UKeyCode('W', 0, controlKey), false },
        { nullptr, 0, UKeyCode(), false },
        { &saveText, saveTag, UKeyCode('S', 0, controlKey), false },
        { &saveAsText, saveAsTag, UKeyCode(), false },
        { &revertText, revertTag, UKeyCode(), false },
        { nullptr, 0, UKeyCode(), false },
        { &quitText, quitTag, UKeyCode('Q', 0, controlKey), false },
    };
    const StandardItem editItems[] = {
        { &undoText, undoTag, UKeyCode('Z', 0, controlKey), true },
        { &redoText, redoTag, UKeyCode('Y', 0, controlKey), true },
        { nullptr, 0, UKeyCode(), false },
        { &cutText, cutTag, UKeyCode('X', 0, controlKey), false },
        { &copyText, copyTag, UKeyCode('C', 0, controlKey), false },
        { &pasteText, pasteTag, UKeyCode('V', 0, controlKey), false },
        { &deleteText, deleteTag, UKeyCode(0, UKeyCode::codeDelete, 0), false },
        { nullptr, 0, UKeyCode(), false },
        { &selectAllText, selectAllTag, UKeyCode('A', 0, controlKey), false },
        { &selectNoneText, selectNoneTag, UKeyCode(), false },
    };
    const auto fill = [this](UMenu* menu, const StandardItem* items, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const StandardItem& entry = items[i];
            const char* text = entry.text ? getTranslatedString(entry.text) : UMenuItem::separatorText;
            UMenuItem* item = menu->appendItem(text, entry.tag, entry.tag != 0 ? this : nullptr);
            if (entry.key.getCharacter() != 0 || entry.key.getCode() != 0) item->setKey(entry.key);
            if (entry.fixedAndDisabled) {
                item->setFixed(true);
                item->setEnabled(false);
            }
        }
    };
    fileMenu = new UMenu(getTranslatedString(&fileMenuText));
    fill(fileMenu, fileItems, std::size(fileItems));
    editMenu = new UMenu(getTranslatedString(&editMenuText));
    fill(editMenu, editItems, std::size(editItems));
    editMenu->setMenuFlags(editMenu->getMenuFlags() | UMenu::alwaysEnabledFlag);
    bar->addMenu(fileMenu);
    bar->addMenu(editMenu);
    return bar;
}

UMenuItem* UApplication::getStandardMenuItem(std::int32_t tag) const {
    UMenu* menu = tag >= newTag && tag <= quitTag          ? fileMenu
                  : tag >= undoTag && tag <= selectNoneTag ? editMenu
                                                           : nullptr;
    return menu ? menu->findItemByTag(tag) : nullptr;
}

// The application's own pointers must not outlive the menus.
void UApplication::forgetMenu(UMenu* menu) {
    if (menu == fileMenu) fileMenu = nullptr;
    if (menu == editMenu) editMenu = nullptr;
    if (UWindowManager* manager = UWindowManager::peekInstance()) manager->removeMenu(menu);
}

// ---- Names and versions ----------------------------------------------------------------

const char* UApplication::getName() const {
    return applicationName.getChars();
}

void UApplication::setName(const char* name) {
    applicationName = name ? name : "";
}

const char* UApplication::getVersionText() const {
    return versionText.getChars();
}

const char* UApplication::getVersionSuffix() const {
    return versionSuffix.getChars();
}

void UApplication::setVersionText(const char* text, const char* suffix) {
    versionText = text ? text : "";
    versionSuffix = suffix ? suffix : "";
}

// ---- Commands --------------------------------------------------------------------------

bool UApplication::quit() {
    if (UController* running = UController::get()) running->quit();
    return true;
}

void UApplication::showAbout(bool splash) {
    if (splash) return;
    UAlert::show(getName());
}

void UApplication::closeSplash() {
    if (!splashWindow) return;
    UWindow* splash = splashWindow;
    splashWindow = nullptr;
    // A plain window releases itself in destroy; a modal dialog only ends its loop there.
    const bool dialog = splash->isKindOf("UModalDialog");
    splash->destroy();
    if (dialog) splash->release();
}

bool UApplication::openDocument(FNPath*) {
    return false;
}

int UApplication::handleMessage(FMessage* message) {
    const std::int32_t tag = message->getIntAttribute(UController::tagAttribute);
    if (message->isId(UController::menuChosenMessage)) {
        if (tag == quitTag) {
            quit();
            return 1;
        }
        if (tag == aboutTag) {
            showAbout(false);
            return 1;
        }
        return 0;
    }
    if (message->isId(UController::menuEnableMessage)) return tag == quitTag || tag == aboutTag ? 1 : 0;
    if (message->isId(UController::commandLineMessage)) {
        CmObject* text = message->getObjectAttribute(UController::commandLineAttribute);
        if (text && text->isKindOf("CmString")) {
            auto* path = new FNPath(static_cast<CmString*>(text)->getChars(), FNPath::fileKind);
            openDocument(path);
            path->release();
        }
        return 1;
    }
    return 0;
}

bool UApplication::keyDown(const UKeyCode& key) {
    const UDesktop* desktop = UDesktop::get();
    if ((desktop && desktop->getFrontModalWindow()) || key.getCharacter() == 0) return false;
    const UController* running = UController::get();
    return running && running->getMenuBar() && running->getMenuBar()->handleKey(key);
}
