#include "mixerwindows/ZSPPluginMenu.h"

#include "collect/CmText.h"
#include "collect/UTranslationRecord.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <strings.h>

namespace {

using Entry = ZSPPluginMenu::Entry;

UTranslationRecord pluginMenuTitleText { "No Title" };
// Plug-in categories never offered: 5 (offline tools) and 9 (shells).
constexpr int offlineCategory { 5 };
constexpr int shellCategory { 9 };
constexpr int sendSlotSkippedCategory { 7 };
constexpr std::int32_t monoSendFlag { 8 };

constexpr std::int32_t fourCc(const char (&code)[5]) {
    return (code[0] << 24) | (code[1] << 16) | (code[2] << 8) | code[3];
}

constexpr std::array<std::int32_t, 4> excludedIds { fourCc("TrTa"), fourCc("DDEn"), fourCc("DDDe"), fourCc("DTSE") };

bool isFixedItem(const UMenuItem* item) {
    const char* text = item->getText().getChars();
    return std::strcmp(text, ZSPPluginMenu::noEffectText) == 0 ||
           std::strcmp(text, ZSPPluginMenu::noInstrumentText) == 0 || std::strcmp(text, UMenuItem::separatorText) == 0;
}

bool sortsAfter(const char* text, const char* name) {
    return strcasecmp(text, name) > 0;
}

}  // namespace

bool ZSPPluginMenu::offers(const Entry& entry, int slotKind, bool preloadShells) {
    const bool shell = entry.name.rfind(shellPrefix, 0) == 0;
    if (shell && !preloadShells) return slotKind != instrumentSlot;
    if (entry.kind == translatedKind) return slotKind != instrumentSlot && entry.enabled;
    if (entry.kind == libraryKind || entry.kind == shellContentKind) return offersOwnFormat(entry, slotKind);
    return true;
}

bool ZSPPluginMenu::offersOwnFormat(const Entry& entry, int slotKind) {
    if (!entry.hasInfo || entry.unused) return false;
    if (entry.category == offlineCategory || entry.category == shellCategory) return false;
    if (std::find(excludedIds.begin(), excludedIds.end(), entry.uniqueId) != excludedIds.end()) return false;
    const int in = entry.inputs;
    const int out = entry.outputs;
    switch (slotKind) {
    case masterSlot:
        if (in < 1 || out < 1) return false;
        break;
    case sendSlot:
        if (entry.category == sendSlotSkippedCategory || out < 2 || in > 2) return false;
        if (in != 1 && !(entry.flags & monoSendFlag)) return false;
        break;
    case insertSlot:
        if (in > 2 || out > 2 || (in < 1 && out < 1)) return false;
        break;
    case instrumentSlot: return entry.category == instrumentCategory;
    default: break;
    }
    return entry.category != instrumentCategory;
}

UMenu* ZSPPluginMenu::build(const std::vector<Entry>& entries, int slotKind, int current, bool preloadShells) {
    auto* menu = new UMenu(getTranslatedString(&pluginMenuTitleText));
    const char* none = slotKind == instrumentSlot ? noInstrumentText : noEffectText;
    if (UMenuItem* item = menu->appendItem(none, 0, nullptr)) item->setChecked(current == 0);
    std::map<std::string, int> perMaker;
    for (const Entry& entry : entries)
        if (entry.kind == translatedKind && offers(entry, slotKind, preloadShells)) ++perMaker[entry.maker];
    bool separatorDue = true;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        Entry entry = entries[i];
        if (!offers(entry, slotKind, preloadShells)) continue;
        if (entry.kind == translatedKind)
            entry.folder = translatedFolderOf(entry, perMaker[entry.maker] > overflowLimit);
        if (separatorDue) menu->appendItem(UMenuItem::separatorText, 0, nullptr);
        separatorDue = false;
        UMenuItem* item = insertPluginItem(menu, entry.name.c_str(), entry.folder.c_str());
        if (item == nullptr) continue;
        item->setTag(i + 1);
        item->setChecked(i + 1 == current);
    }
    return menu;
}

std::string ZSPPluginMenu::folderTitle(const std::string& text) {
    std::string title = text;
    std::replace(title.begin(), title.end(), '/', '-');
    while (!title.empty() && (title[0] == '%' || title[0] == ' ')) title.erase(0, 1);
    while (!title.empty() && title.back() == ' ') title.pop_back();
    return title;
}

std::string ZSPPluginMenu::translatedFolderOf(const Entry& entry, bool crowdedMaker) {
    std::string folder = translatedFolder;
    const std::string maker = folderTitle(entry.maker);
    if (maker.empty()) return folder;
    folder += "/" + maker;
    if (!crowdedMaker) return folder;
    // "Delay Plugin" is shown as "Delay"; some packages' own classes read "Comb FilterPlugin".
    std::string group = entry.group;
    const std::size_t suffix = std::strlen(groupSuffix);
    if (group.size() > suffix && group.compare(group.size() - suffix, suffix, groupSuffix) == 0)
        group.resize(group.size() - suffix);
    group = folderTitle(group);
    // Plug-ins of no kind more telling than "Plugin" stay in the maker's folder.
    return group.empty() || group == genericGroup ? folder : folder + "/" + group;
}

// Folders are separated by '/'; the item goes into the innermost one. The innermost folder
// of the LV2 plug-ins continues in "More Plug-ins..." when it is crowded.
UMenuItem* ZSPPluginMenu::insertPluginItem(UMenu* menu, const char* name, const char* folder) {
    std::string path = folder != nullptr ? folder : "";
    if (!path.empty() && path[0] == '%') return nullptr;
    const bool translated = path == translatedFolder || path.rfind(std::string(translatedFolder) + "/", 0) == 0;
    UMenu* target = menu;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string title = path.substr(0, slash);
        const bool overflow =
            (slash != std::string::npos && path == shellFolder) || (translated && slash == std::string::npos);
        target = folderMenu(target, title, overflow);
        path = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    }
    return insertSorted(target, name);
}

// The submenu of that title, made when missing (the LV2 folder goes last, the others in order).
UMenu* ZSPPluginMenu::folderMenu(UMenu* menu, const std::string& title, bool overflow) {
    UMenu* found = nullptr;
    for (int i = 0; i < menu->getItemCount() && found == nullptr; ++i) {
        UMenuItem* item = menu->getItemAt(i);
        if (item->getSubMenu() != nullptr && strcasecmp(item->getText().getChars(), title.c_str()) == 0)
            found = item->getSubMenu();
    }
    if (found == nullptr) {
        found = new UMenu(title.c_str());
        if (title == translatedFolder)
            menu->appendSubMenu(found);
        else
            insertSubmenuSorted(menu, found);
    }
    return overflow ? overflowMenu(found) : found;
}

UMenu* ZSPPluginMenu::overflowMenu(UMenu* menu) {
    while (menu->getItemCount() > overflowLimit) {
        UMenuItem* more = menu->findItemByText(moreText);
        if (more == nullptr || more->getSubMenu() == nullptr) {
            menu->appendSubMenu(new UMenu(moreText));
            more = menu->getItemAt(menu->getItemCount() - 1);
        }
        menu = more->getSubMenu();
    }
    return menu;
}

UMenuItem* ZSPPluginMenu::insertSorted(UMenu* menu, const char* name) {
    for (int i = 0; i < menu->getItemCount(); ++i) {
        const UMenuItem* item = menu->getItemAt(i);
        if (item->getSubMenu() != nullptr || isFixedItem(item)) continue;
        if (sortsAfter(item->getText().getChars(), name)) return menu->insertItem(i, name, 0, nullptr);
    }
    return menu->appendItem(name, 0, nullptr);
}

void ZSPPluginMenu::insertSubmenuSorted(UMenu* parent, UMenu* submenu) {
    const char* title = submenu->getTitle().getChars();
    for (int i = 0; i < parent->getItemCount(); ++i) {
        const UMenuItem* item = parent->getItemAt(i);
        const bool plain = item->getSubMenu() == nullptr;
        if ((plain && !isFixedItem(item)) || (!plain && sortsAfter(item->getText().getChars(), title))) {
            parent->insertSubMenu(submenu, i);
            return;
        }
    }
    parent->appendSubMenu(submenu);
}
