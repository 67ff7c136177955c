#include "gui/menus/UWindowMenu.h"

#include "gui/application/UController.h"
#include "gui/layouts/UWindowLayoutMenuLayer.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UMenuBar.h"
#include "gui/menus/UMenuItem.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"

UTranslationRecord UWindowMenu::titleText { "Window" };
UTranslationRecord UWindowMenu::closeText { "Close" };
UTranslationRecord UWindowMenu::closeAllText { "Close All" };
UTranslationRecord UWindowMenu::minimizeAllText { "Minimize All" };
UTranslationRecord UWindowMenu::restoreAllText { "Restore All" };
UTranslationRecord UWindowMenu::tileHorizontallyText { "Tile Horizontally" };
UTranslationRecord UWindowMenu::tileVerticallyText { "Tile Vertically" };
UTranslationRecord UWindowMenu::cascadeText { "Cascade" };
UTranslationRecord UWindowMenu::windowsBrowserText { "Windows..." };

UWindowMenu::UWindowMenu(UMenuBar* bar) : UMenu(getTranslatedString(&titleText)), bar(bar) {
    struct Fixed {
        // Null for a separator.
        UTranslationRecord* text;
        std::int32_t tag;
    };
    const Fixed fixed[] = {
        { &closeText, closeTag },
        { &closeAllText, closeAllTag },
        { &minimizeAllText, minimizeAllTag },
        { &restoreAllText, restoreAllTag },
        { &windowsBrowserText, windowsBrowserTag },
        { nullptr, 0 },
        { &tileHorizontallyText, tileHorizontallyTag },
        { &tileVerticallyText, tileVerticallyTag },
        { &cascadeText, cascadeTag },
    };
    for (const Fixed& item : fixed) {
        appendItem(item.text ? getTranslatedString(item.text) : UMenuItem::separatorText, item.tag,
                   item.text ? bar : nullptr);
    }
    UWindowLayoutMenuLayer::install();
    UWindowManager::startUp();
    if (auto* layouts = static_cast<UMenu*>(UWindowManager::getInstance()->createMenu())) {
        appendItem(UMenuItem::separatorText, 0, nullptr);
        appendSubMenu(layouts);
    }
    setMenuFlags(getMenuFlags() | fixedFlag);
    firstWindowIndex = getItemCount() + 1;
}

bool UWindowMenu::update() {
    if (!(getMenuFlags() & barDisabledFlag)) {
        const UController* controller = UController::get();
        const UWindow* active = controller ? controller->getActiveDocumentWindow() : nullptr;
        const bool listsWindows = getWindowEntryCount() > 0;
        for (std::int32_t tag : windowCommandTags) {
            if (UMenuItem* item = findItemByTag(tag)) item->setEnabled(listsWindows);
        }
        if (UMenuItem* close = findItemByTag(closeTag)) close->setEnabled(active != nullptr);
        if (UMenuItem* browser = findItemByTag(windowsBrowserTag)) browser->setEnabled(browserOpener != nullptr);
        for (int index = firstWindowIndex; index < getItemCount(); ++index) {
            getItemAt(index)->setChecked(getWindowAt(index) == active);
        }
    }
    return UMenu::update();
}

void UWindowMenu::showListSeparator(bool shown) {
    const bool there = getItemCount() >= firstWindowIndex;
    if (shown && !there) appendItem(UMenuItem::separatorText, 0, nullptr);
    if (!shown && there && getWindowEntryCount() == 0) removeItem(getItemAt(firstWindowIndex - 1));
}

UWindow* UWindowMenu::getWindowAt(int index) const {
    if (index < firstWindowIndex) return nullptr;
    UMenuItem* item = getItemAt(index);
    return item ? static_cast<UWindow*>(item->getTarget()) : nullptr;
}

int UWindowMenu::indexOfWindow(const UWindow* window) const {
    for (int index = firstWindowIndex; index < getItemCount(); ++index) {
        if (getWindowAt(index) == window) return index;
    }
    return -1;
}

bool UWindowMenu::isIndented(const UWindow* window) const {
    const UController* controller = UController::get();
    const UWindow* attached = bar ? bar->getAttachedWindow() : nullptr;
    const bool indentedMode =
        (controller && !controller->isNoMdi()) || (attached && (attached->getState() & UWindow::HasWindowMenu));
    const UWindow* owner = window->getOwnerWindow();
    return indentedMode && owner && owner != UDesktop::get();
}

int UWindowMenu::ownerDepth(const UWindow* window) const {
    const UWindow* attached = bar ? bar->getAttachedWindow() : nullptr;
    int depth = 0;
    for (const UWindow* owner = window->getOwnerWindow(); owner && owner != UDesktop::get() && owner != attached;
         owner = owner->getOwnerWindow()) {
        ++depth;
    }
    return depth;
}

void UWindowMenu::entryText(const UWindow* window, CmText& out) const {
    out = CmText();
    if (isIndented(window)) {
        for (int level = ownerDepth(window); level > 0; --level) out.append(indentText);
    }
    out.appendCopy(window->getTitle());
}

int UWindowMenu::placeFor(const UWindow* window) const {
    const UWindow* owner = window->getOwnerWindow();
    int place = -1;
    for (int index = firstWindowIndex; index < getItemCount(); ++index) {
        const UWindow* listed = getWindowAt(index);
        for (const UWindow* up = listed; up; up = up->getOwnerWindow()) {
            if (up == owner) {
                place = index + 1;
                break;
            }
        }
    }
    return place < 0 ? getItemCount() : place;
}

void UWindowMenu::addWindowEntry(UWindow* window) {
    if (!window || indexOfWindow(window) >= 0 || overflowWindows.includes(window)) return;
    showListSeparator(true);
    CmText text;
    entryText(window, text);
    const bool full = isFull();
    if (isIndented(window)) {
        const int place = placeFor(window);
        if (place < getItemCount()) {
            if (full && place - firstWindowIndex > maxWindowEntries - 1) {
                const int offset = std::min(place - firstWindowIndex - maxWindowEntries, overflowWindows.getCount());
                overflowWindows.insertAt(std::max(offset, 0), window);
                return;
            }
            if (full) {
                const int last = getItemCount() - 1;
                UWindow* moved = getWindowAt(last);
                removeItem(getItemAt(last));
                overflowWindows.insertAt(0, moved);
            }
            insertItem(place, text.getChars(), windowEntryTag, window);
            return;
        }
    }
    if (full) {
        overflowWindows.append(window);
        return;
    }
    appendItem(text.getChars(), windowEntryTag, window);
}

void UWindowMenu::removeWindowEntry(UWindow* window) {
    if (overflowWindows.includes(window)) {
        overflowWindows.removeObject(window);
        return;
    }
    const int index = indexOfWindow(window);
    if (index < 0) return;
    removeItem(getItemAt(index));
    if (!overflowWindows.isEmpty()) {
        auto* next = static_cast<UWindow*>(overflowWindows.at(0));
        overflowWindows.removeObject(next);
        addWindowEntry(next);
    }
    showListSeparator(false);
}

void UWindowMenu::updateWindowEntry(UWindow* window) {
    const int index = indexOfWindow(window);
    if (index < 0) return;
    CmText text;
    entryText(window, text);
    getItemAt(index)->setText(text.getChars());
}
