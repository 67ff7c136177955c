#include "gui/layouts/UWindowManager.h"

#include "collect/CmIterator.h"
#include "collect/CmString.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FClassRegistry.h"
#include "collect/FMessage.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/layouts/UNewLayoutDialog.h"
#include "gui/layouts/UWindowFactory.h"
#include "gui/layouts/UWindowLayout.h"
#include "gui/layouts/UWindowLayoutSet.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "gui/windows/UWindowPlane.h"
#include "storage/FDefaultPool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

TARVEX_DEFINE_CLASS(UWindowManager, FShared, 0)

UTranslationRecord UWindowManager::newItemText { "New..." };
UTranslationRecord UWindowManager::organizeItemText { "Organize..." };
UTranslationRecord UWindowManager::lockItemText { "Lock Active Layout" };
UTranslationRecord UWindowManager::moreItemText { "More..." };
UTranslationRecord UWindowManager::windowLayoutsTitle { "Window Layouts" };
UTranslationRecord UWindowManager::windowTitle { "Window" };
UTranslationRecord UWindowManager::notFoundText { "Not found" };

namespace {

std::string formatted(const char* format, int number) {
    char text[64];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

UWindowLayout* layoutIn(const CmLinkedList& list, int index) {
    return static_cast<UWindowLayout*>(list.at(index));
}

// The position of the very layout in the list, -1 when it is not there.
int positionIn(const CmLinkedList& list, const UWindowLayout* layout) {
    int position = 0;
    for (auto it = list.createIterator(); !it->isDone(); ++position) {
        if (it->next() == layout) return position;
    }
    return -1;
}

}  // namespace

UWindowManager::UWindowManager() {
    globalLayouts.setOwnership(CmContainer::Ownership::owns);
    factories.setOwnership(CmContainer::Ownership::shares);
    layoutOptions.setOwnership(CmContainer::Ownership::owns);
}

UWindowManager::~UWindowManager() {
    if (instance == this) instance = nullptr;
}

UWindowManager* UWindowManager::getInstance() {
    if (!instance) instance = new UWindowManager;
    return instance;
}

void UWindowManager::destroyInstance() {
    if (instance) instance->release();
    instance = nullptr;
    started = false;
}

// Once per manager: a later run of the program in the same process (tests)
// makes a new one, which the defaults store must save and restore too.
void UWindowManager::startUp() {
    if (started) return;
    started = true;
    UWindowManager* manager = getInstance();
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->addAutoSaver(manager, 0, false, nullptr);
}

const std::vector<UWindowManager::Command>& UWindowManager::getCommands() {
    static const std::vector<Command> commands = [] {
        static std::vector<std::string> layoutNames;
        std::vector<Command> table {
            { newCommand, UKeyCode(0, UKeyCode::codePad0, UKeyCode::controlModifier) },
            { toggleLockCommand, UKeyCode(0, UKeyCode::codePad0, UKeyCode::altModifier) },
            { organizeCommand, UKeyCode('W', 0, 0) },
        };
        layoutNames.reserve(listedCommandCount);
        for (int n = 1; n <= listedCommandCount; ++n) {
            layoutNames.push_back(formatted(layoutCommandFormat, n));
            const auto code = static_cast<std::uint8_t>(UKeyCode::codePad0 + n);
            table.push_back({ layoutNames.back().c_str(), UKeyCode(0, code, UKeyCode::altModifier) });
        }
        return table;
    }();
    return commands;
}

bool UWindowManager::isApplyingLayout() {
    return instance && (instance->flags & applyingFlag);
}

void UWindowManager::noteArrangementChanged() {
    if (instance) instance->flags |= arrangementChangedFlag;
}

// ---- Commands ------------------------------------------------------------------------------

int UWindowManager::handleMessage(FMessage* message) {
    if (!message->isId(UController::menuChosenMessage)) return 0;
    const std::int32_t tag = message->getIntAttribute(UController::tagAttribute);
    if (tag == newCommandId) {
        newLayout(true);
    } else if (tag == lockCommandId) {
        toggleCurrentLock();
    } else if (tag == organizeCommandId) {
        openOrganizePanel();
    } else if (tag > organizeCommandId) {
        activateLayout(tag - firstLayoutCommandId);
    }
    return 1;
}

void UWindowManager::performCommand(const char* name) {
    if (!name) return;
    if (std::strcmp(name, newCommand) == 0) {
        newLayout(true);
    } else if (std::strcmp(name, toggleLockCommand) == 0) {
        toggleCurrentLock();
    } else if (std::strcmp(name, organizeCommand) == 0) {
        openOrganizePanel();
    } else if (std::strncmp(name, layoutCommandPrefix, std::strlen(layoutCommandPrefix)) == 0) {
        int number = 0;
        if (std::sscanf(name + std::strlen(layoutCommandPrefix), " %d", &number) == 1) activateByCommand(number);
    }
}

void UWindowManager::activateByCommand(int number) {
    if (number > 0) activateLayout(number - 1);
}

// ---- Factories -----------------------------------------------------------------------------

void UWindowManager::addFactory(UWindowFactory* factory) {
    if (factory && !factories.includes(factory)) factories.add(factory);
}

void UWindowManager::removeFactory(UWindowFactory* factory) {
    factories.removeObject(factory);
}

UWindowFactory* UWindowManager::findFactoryByName(const char* key) const {
    for (auto it = factories.createIterator(); !it->isDone();) {
        auto* factory = static_cast<UWindowFactory*>(it->next());
        if (key && factory->matchesName(key)) return factory;
    }
    return nullptr;
}

UWindowFactory* UWindowManager::findFactoryForWindow(UWindow* window) const {
    for (auto it = factories.createIterator(); !it->isDone();) {
        auto* factory = static_cast<UWindowFactory*>(it->next());
        if (window && factory->handlesWindow(window)) return factory;
    }
    return nullptr;
}

// ---- Layout options ------------------------------------------------------------------------

bool UWindowManager::registerLayoutOption(const char* name, bool onByDefault) {
    if (!name || getOptionCount() >= maxOptions) return false;
    layoutOptions.add(new CmString(name));
    setOptionDefault(getOptionCount() - 1, onByDefault);
    return true;
}

void UWindowManager::setOptionDefault(int index, bool on) {
    if (index >= 0 && index < maxOptions) setFlag(static_cast<std::uint16_t>(1u << (optionShift + index)), on);
}

bool UWindowManager::getOptionDefault(int index) const {
    return index >= 0 && index < maxOptions && (flags & (1u << (optionShift + index)));
}

const char* UWindowManager::getOptionName(int index) const {
    const CmObject* name = layoutOptions.at(index);
    return name ? static_cast<const CmString*>(name)->getChars() : nullptr;
}

int UWindowManager::indexOfOption(const char* name) const {
    for (int i = 0; name && i < getOptionCount(); ++i) {
        if (std::strcmp(getOptionName(i), name) == 0) return i;
    }
    return -1;
}

bool UWindowManager::layoutIncludesOption(const char* name, int layoutIndex) const {
    return layoutIncludesOptionAt(indexOfOption(name), layoutIndex);
}

void UWindowManager::setLayoutIncludesOption(const char* name, bool on, int layoutIndex) {
    const int option = indexOfOption(name);
    UWindowLayout* layout = layoutIndex < 0 ? applyingLayout : getLayoutAt(layoutIndex);
    if (option >= 0 && layout) layout->setIncludesOption(option, on);
}

bool UWindowManager::layoutIncludesOptionAt(int option, int layoutIndex) const {
    const UWindowLayout* layout = layoutIndex < 0 ? applyingLayout : getLayoutAt(layoutIndex);
    return option >= 0 && layout && layout->includesOption(option);
}

void UWindowManager::setLayoutIncludesOptionAt(int option, int layoutIndex, bool on) {
    UWindowLayout* layout = getLayoutAt(layoutIndex);
    if (!layout || option < 0) return;
    layout->setIncludesOption(option, on);
    changed(1);
}

void UWindowManager::toggleLayoutOption(int option, int layoutIndex) {
    setLayoutIncludesOptionAt(option, layoutIndex, !layoutIncludesOptionAt(option, layoutIndex));
}

bool UWindowManager::restoresOption(const char* name) const {
    return (flags & openingDocumentFlag) || layoutIncludesOption(name, -1);
}

// ---- Layouts -------------------------------------------------------------------------------

int UWindowManager::getLayoutCount() const {
    return (currentSet ? currentSet->layouts.getCount() : 0) + globalLayouts.getCount();
}

UWindowLayout* UWindowManager::getLayoutAt(int index) const {
    if (index < 0) return nullptr;
    const int inSet = currentSet ? currentSet->layouts.getCount() : 0;
    return index < inSet ? layoutIn(currentSet->layouts, index) : layoutIn(globalLayouts, index - inSet);
}

int UWindowManager::indexOfLayout(const UWindowLayout* layout) const {
    if (!layout) return -1;
    const int inSet = currentSet ? positionIn(currentSet->layouts, layout) : -1;
    if (inSet >= 0) return inSet;
    const int global = positionIn(globalLayouts, layout);
    return global < 0 ? -1 : global + (currentSet ? currentSet->layouts.getCount() : 0);
}

bool UWindowManager::isGlobalRow(int index) const {
    return !currentSet || index >= currentSet->layouts.getCount();
}

bool UWindowManager::inCurrentSet(const UWindowLayout* layout) const {
    return layout && currentSet && positionIn(currentSet->layouts, layout) >= 0;
}

const char* UWindowManager::getLayoutName(int index) const {
    const UWindowLayout* layout = getLayoutAt(index);
    return layout ? layout->getName().getChars() : getTranslatedString(&notFoundText);
}

bool UWindowManager::renameLayout(int index, const char* text) {
    if (UWindowLayout* layout = getLayoutAt(index)) layout->setName(text);
    rebuildMenus();
    return true;
}

bool UWindowManager::isLayoutLocked(int index) const {
    const UWindowLayout* layout = getLayoutAt(index);
    return layout && layout->isLocked();
}

bool UWindowManager::setLayoutLocked(int index, bool locked) {
    UWindowLayout* layout = getLayoutAt(index);
    if (!layout) return false;
    // A layout being locked keeps the arrangement the windows have now.
    if (locked && !layout->isLocked() && layout == currentLayout) layout->storeWindows(currentOwner);
    layout->setFlag(UWindowLayout::lockedFlag, locked);
    rebuildMenus();
    return true;
}

void UWindowManager::toggleCurrentLock() {
    if (!currentLayout) return;
    if (!currentLayout->isLocked()) currentLayout->storeWindows(currentOwner);
    currentLayout->setFlag(UWindowLayout::lockedFlag, !currentLayout->isLocked());
    rebuildMenus();
}

int UWindowManager::newLayout(bool interactive) {
    CmLinkedList& list = currentSet ? currentSet->layouts : globalLayouts;
    auto* layout = new UWindowLayout;
    layout->setFlag(UWindowLayout::globalFlag, currentOwner == nullptr);
    layout->copyOptionDefaults();
    layout->setName(formatted(layoutNameFormat, list.getCount() + 1).c_str());
    layout->storeWindows(currentOwner);
    if (interactive && !askName(layout)) {
        layout->release();
        return -1;
    }
    list.add(layout);
    setCurrentLayout(layout);
    rebuildMenus();
    return interactive ? 1 : indexOfLayout(layout);
}

bool UWindowManager::askName(UWindowLayout* layout) {
    auto* dialog = new UNewLayoutDialog(layout);
    dialog->run();
    const bool confirmed = dialog->isConfirmed();
    dialog->release();
    return confirmed;
}

bool UWindowManager::removeLayout(int index) {
    UWindowLayout* layout = getLayoutAt(index);
    if (!layout || layout == currentLayout) return false;
    if (inCurrentSet(layout)) {
        currentSet->layouts.removeObject(layout);
        syncCurrentIndex();
    } else {
        globalLayouts.removeObject(layout);
    }
    return true;
}

bool UWindowManager::activateLayout(int index) {
    UWindowLayout* layout = getLayoutAt(index);
    if (!layout) return false;
    const bool wasCurrent = layout == currentLayout;
    if (wasCurrent && !layout->isLocked()) return false;
    setCurrentLayout(layout);
    layout->apply(inCurrentSet(layout) ? currentOwner : nullptr);
    if (!wasCurrent) rebuildMenus();
    return true;
}

void UWindowManager::setCurrentLayout(UWindowLayout* layout) {
    if (layout == currentLayout) return;
    if (currentSet && layout && !inCurrentSet(layout)) return;
    if (currentLayout && !currentLayout->isLocked()) currentLayout->storeWindows(currentOwner);
    currentLayout = layout;
    syncCurrentIndex();
}

void UWindowManager::syncCurrentIndex() {
    if (currentSet && inCurrentSet(currentLayout))
        currentSet->currentIndex = positionIn(currentSet->layouts, currentLayout);
}

// ---- Documents -----------------------------------------------------------------------------

UWindowLayout* UWindowManager::newTemporaryLayout(CmObject* owner, bool copyDefaults) {
    auto* snapshot = new UWindowLayout;
    snapshot->setFlag(UWindowLayout::temporaryFlag, true);
    if (copyDefaults) snapshot->copyOptionDefaults();
    snapshot->storeWindows(owner);
    return snapshot;
}

void UWindowManager::setCurrentOwner(CmObject* owner, UWindowLayoutSet* set, bool rebuild) {
    if (owner == currentOwner) return;
    if (currentLayout && inCurrentSet(currentLayout)) {
        if (currentLayout->isLocked()) {
            currentSet->layouts.add(newTemporaryLayout(currentOwner, true));
        } else {
            currentLayout->storeWindows(currentOwner);
        }
    }
    currentLayout = nullptr;
    currentOwner = owner;
    currentSet = set;
    if (set) enterSet(owner, set);
    if (rebuild) rebuildMenus();
}

// A snapshot left at the set's end is applied once and dropped; otherwise
// the set's current layout is applied. An empty set gets a first layout.
void UWindowManager::enterSet(CmObject* owner, UWindowLayoutSet* set) {
    CmLinkedList& layouts = set->layouts;
    layouts.setOwnership(CmContainer::Ownership::owns);
    if (layouts.isEmpty()) {
        auto* first = new UWindowLayout;
        first->copyOptionDefaults();
        first->setName(formatted(layoutNameFormat, 1).c_str());
        layouts.add(first);
        set->currentIndex = 0;
        currentLayout = first;
        return;
    }
    UWindowLayout* last = layoutIn(layouts, layouts.getCount() - 1);
    if (last->isTemporary()) {
        last->apply(owner);
        layouts.removeObject(last);
        currentLayout = layoutIn(layouts, set->currentIndex);
    } else {
        currentLayout = layoutIn(layouts, set->currentIndex);
        if (currentLayout) currentLayout->apply(owner);
    }
}

void UWindowManager::ownerClosed(CmObject* owner) {
    if (owner != currentOwner) return;
    currentLayout = nullptr;
    currentOwner = nullptr;
    currentSet = nullptr;
    rebuildMenus();
}

bool UWindowManager::readLayoutIntoSet(FArchive* archive, UWindowLayoutSet* set) {
    if (!set) return false;
    auto* layout = new UWindowLayout;
    if (!layout->readFrom(archive)) {
        layout->release();
        return false;
    }
    set->layouts.setOwnership(CmContainer::Ownership::owns);
    set->layouts.add(layout);
    set->currentIndex = 0;
    return true;
}

bool UWindowManager::restoreDocumentWindow(UWindow* window, CmObject* owner, UWindowLayoutSet* set) {
    if (!window) return false;
    if (!set || set->layouts.isEmpty()) {
        window->show();
        return false;
    }
    const int count = set->layouts.getCount();
    UWindowLayout* last = layoutIn(set->layouts, count - 1);
    UWindowLayout* layout = last->isTemporary() ? last : layoutIn(set->layouts, std::min(set->currentIndex, count - 1));
    setFlag(openingDocumentFlag, true);
    // A window the layout cannot reopen is still the document's: it is shown.
    const bool reopened = layout && layout->reopenWindow(owner, window);
    if (!reopened) window->show();
    setFlag(openingDocumentFlag, false);
    return reopened;
}

bool UWindowManager::readDocumentLayouts(FArchive* archive, UWindowLayoutSet* set) {
    if (!set) return false;
    set->layouts.setOwnership(CmContainer::Ownership::owns);
    set->layouts.removeAll();
    std::int32_t index = -1;
    if (!readLayoutList(archive, set->layouts) || !archive->getStream()->readInt32(index)) return false;
    set->currentIndex = index < set->layouts.getCount() ? index : -1;
    return true;
}

void UWindowManager::prepareDocumentSave(CmObject* owner, UWindowLayoutSet* set) {
    if (set && currentSet == set && inCurrentSet(currentLayout)) {
        if (currentLayout->isLocked()) {
            saveSnapshot = newTemporaryLayout(owner, false);
            set->layouts.add(saveSnapshot);
        } else {
            currentLayout->storeWindows(owner);
        }
    }
    savePrepared = true;
}

bool UWindowManager::writeDocumentLayouts(FArchive* archive, CmObject* owner, UWindowLayoutSet* set) {
    if (!set) return false;
    if (!savePrepared) prepareDocumentSave(owner, set);
    savePrepared = false;
    const bool written = writeLayoutList(archive, set->layouts) && archive->getStream()->writeInt32(set->currentIndex);
    if (saveSnapshot) set->layouts.removeObject(saveSnapshot);
    saveSnapshot = nullptr;
    return written;
}

// ---- Menus ---------------------------------------------------------------------------------

CmObject* UWindowManager::createMenu() {
    if (!menuLayer) return nullptr;
    CmObject* menu = menuLayer->createMenu(getTranslatedString(&windowLayoutsTitle));
    if (!menu) return nullptr;
    menuLayer->fillMenu(menu, makeMenuItems());
    menus.add(menu);
    return menu;
}

void UWindowManager::removeMenu(CmObject* menu) {
    menus.removeObject(menu);
}

std::vector<UWindowLayoutMenus::Item> UWindowManager::makeMenuItems() const {
    using Item = UWindowLayoutMenus::Item;
    std::vector<Item> items;
    items.push_back(
        { getTranslatedString(&newItemText), newCommandId, false, false, true, commandCategory, newCommand });
    items.push_back({ getTranslatedString(&organizeItemText), organizeCommandId, false, false, true, commandCategory,
                      organizeCommand });
    items.push_back({ getTranslatedString(&lockItemText), lockCommandId, true,
                      currentLayout && currentLayout->isLocked(), currentLayout != nullptr, commandCategory,
                      toggleLockCommand });
    // The list of layouts follows below a separator; without layouts the menu ends with the commands.
    if (getLayoutCount() > 0) items.push_back({});
    const int inSet = currentSet ? currentSet->layouts.getCount() : 0;
    for (int index = 0; index < getLayoutCount(); ++index) {
        const int number = index + 1;
        if (number > maxListedLayouts) {
            items.push_back({ getTranslatedString(&moreItemText), organizeCommandId, false, false, true,
                              commandCategory, organizeCommand });
            break;
        }
        if (index == inSet && inSet > 0) items.push_back({});
        const UWindowLayout* layout = getLayoutAt(index);
        const std::string text =
            formatted(layout->isLocked() ? lockedItemFormat : itemFormat, number) + layout->getName().getChars();
        items.push_back({ text, organizeCommandId + number, true, layout == currentLayout, true, commandCategory,
                          formatted(layoutCommandFormat, number) });
    }
    return items;
}

CmText UWindowManager::makeWindowMenuTitle() const {
    CmText title(getTranslatedString(&windowTitle));
    if (currentLayout) {
        const int number = getCurrentIndex() + 1;
        title.append(
            formatted(currentLayout->isLocked() ? lockedTitleNumberFormat : titleNumberFormat, number).c_str());
    }
    return title;
}

void UWindowManager::rebuildMenus() {
    if (menuLayer) {
        const std::vector<UWindowLayoutMenus::Item> items = makeMenuItems();
        for (auto it = menus.createIterator(); !it->isDone();) menuLayer->fillMenu(it->next(), items);
        menuLayer->setWindowMenuTitle(makeWindowMenuTitle().getChars());
    }
    changed(1);
}

void UWindowManager::openOrganizePanel() {
    UDesktop* desktop = UDesktop::get();
    UController* controller = UController::get();
    if (!desktop || !controller) return;
    if (UWindow* open = desktop->findWindow(organizePanelClass, nullptr)) {
        open->select();
        return;
    }
    CmObject* made = FClassRegistry::newInstance(organizePanelClass);
    if (!made) return;
    if (!made->isKindOf("UWindow")) {
        made->release();
        return;
    }
    auto* panel = static_cast<UWindow*>(made);
    panel->show();
    desktop->addOwnedWindow(panel);
    controller->activateWindow(panel);
}

// ---- Stored forms --------------------------------------------------------------------------

bool UWindowManager::readLayoutList(FArchive* archive, CmLinkedList& list) {
    FStream* stream = archive->getStream();
    std::int32_t version = 0;
    if (!stream->readInt32(version)) return false;
    if (version == noListVersion) return true;
    std::int32_t count = 0;
    if (!stream->readInt32(count)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        auto* layout = new UWindowLayout;
        if (!layout->readFrom(archive)) {
            layout->release();
            return false;
        }
        list.add(layout);
    }
    return true;
}

bool UWindowManager::writeLayoutList(FArchive* archive, const CmLinkedList& list) {
    FStream* stream = archive->getStream();
    bool written = stream->writeInt32(listVersion) && stream->writeInt32(list.getCount());
    for (auto it = list.createIterator(); written && !it->isDone();) written = it->next()->writeTo(archive);
    return written;
}

bool UWindowManager::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t version = 0;
    if (!stream->readInt32(version) || version != storedVersion) return true;
    std::int16_t defaults = 0;
    if (!stream->readInt16(defaults)) return false;
    flags = static_cast<std::uint16_t>((flags & ((1u << optionShift) - 1)) |
                                       (static_cast<std::uint16_t>(defaults) << optionShift));
    globalLayouts.removeAll();
    const bool read = readLayoutList(archive, globalLayouts);
    for (auto it = globalLayouts.createIterator(); !it->isDone();) {
        static_cast<UWindowLayout*>(it->next())->setFlag(UWindowLayout::globalFlag, true);
    }
    rebuildMenus();
    return read;
}

bool UWindowManager::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return stream->writeInt32(storedVersion) && stream->writeInt16(static_cast<std::int16_t>(flags >> optionShift)) &&
           writeLayoutList(archive, globalLayouts);
}
