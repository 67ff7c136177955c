#include "mixerwindows/AFXFilterView.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/geometry/UPoint.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixClient.h"
#include "gui/grid/UMatrixDef.h"
#include "gui/grid/UMatrixView.h"
#include "gui/menus/UMenu.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/Lv2Plugin.h"
#include "zspinterfaces/Lv2PluginList.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <utility>

TARVEX_DEFINE_CLASS(AFXFilterView, UView, 0)

namespace {

UTranslationRecord filterViewName { "Name" };
UTranslationRecord filterViewPath { "Path" };
UTranslationRecord filterViewSendFormat { "ZSP Send Effect, Slot %d" };
UTranslationRecord filterViewMasterFormat { "ZSP Master Effect, Slot %d" };
UTranslationRecord filterViewInsertFormat { "Insert Effect Channel \"%s\" - Slot %d" };
UTranslationRecord filterViewNoTitle { "No Title" };

AFXFilterView::MenuRunner& filterViewMenuRunner() {
    static AFXFilterView::MenuRunner runner;
    return runner;
}

std::string filterViewPlace(UTranslationRecord& format, int number, const char* name = nullptr) {
    char text[512];
    if (name != nullptr)
        std::snprintf(text, sizeof text, getTranslatedString(&format), name, number);
    else
        std::snprintf(text, sizeof text, getTranslatedString(&format), number);
    return text;
}

bool filterViewHolds(const AFxManager& manager, const ANEffect* effect, const std::string& name) {
    return effect != nullptr && manager.getKind(effect->getEffectId()) == AFxPluginRecord::kindTranslated &&
           strcasecmp(effect->getName().c_str(), name.c_str()) == 0;
}

class AFXFilterMatrixDef : public UMatrixDef {
public:
    explicit AFXFilterMatrixDef(AFXFilterView& owner) : view(owner) { }

    bool drawCell(UDrawPort* port, const URect& cell, int column, int row) override {
        const Lv2Plugin* plugin = Lv2PluginList::entry(row);
        if (port == nullptr || plugin == nullptr) return true;
        if (column == 0) {
            if (!plugin->getUse()) return true;
            port->setPenColorIndex(UColor::Named::black);
            for (int lower = 0; lower < 3; ++lower) {
                port->moveTo(UPoint(cell.left + 2, cell.top + 5 + lower));
                port->lineTo(UPoint(cell.left + 4, cell.top + 7 + lower));
                port->lineTo(UPoint(cell.left + 9, cell.top + 2 + lower));
            }
            return true;
        }
        const int uses = plugin->getUseCount();
        const std::string text = column == 1   ? (uses < 1 ? "-" : std::to_string(uses))
                                 : column == 2 ? plugin->getName()
                                               : plugin->getPath();
        port->drawTextInRect(text.c_str(), cell, column == 1 ? 0 : 1, 0);
        return true;
    }

    bool cellClicked(UDrawPort*, const URect& cell, int column, int row, bool byKeyboard) override {
        if (byKeyboard || Lv2PluginList::entry(row) == nullptr) return false;
        const UMatrixView* grid = getView();
        const bool rightButton = grid != nullptr && (grid->getMouseButtons() & AFXFilterView::rightButtonBit) != 0;
        if (column == 1 || rightButton) {
            view.showUses(row, cell);
            return true;
        }
        if (column != 0) return false;
        view.flipUse(row);
        if (getView() != nullptr) getView()->redrawRow(row);
        return true;
    }

private:
    AFXFilterView& view;
};

}  // namespace

AFXFilterView::AFXFilterView(const URect& frame, const char* title) : UView(frame, title) {
    for (int i = 0; i < Lv2PluginList::size(); ++i)
        Lv2PluginList::entry(i)->setUseCount(countUses(Lv2PluginList::entry(i)->getName()));
    auto* columns = new UColumnList();
    columns->addColumn(checkColumnWidth, nullptr, checkColumnWidth, 1);
    columns->addColumn(usesColumnWidth, nullptr, usesColumnWidth, 1);
    columns->addColumn(nameColumnWidth, getTranslatedString(&filterViewName), nameColumnWidth, 0);
    columns->addColumn(pathColumnWidth, getTranslatedString(&filterViewPath), pathColumnWidth, 0);
    grid = new UMatrixView(URect(0, 0, frame.getWidth(), frame.getHeight()), gridFlags, new AFXFilterMatrixDef(*this),
                           columns);
    columns->release();
    grid->setRowHeight(rowHeight);
    grid->setRowCount(Lv2PluginList::size());
    grid->setAutosizeFlags(UView::AutosizeKeepLeft | UView::AutosizeKeepTop | UView::AutosizeFollowRight |
                           UView::AutosizeFollowBottom);
    addSubview(grid);
}

bool AFXFilterView::tick() {
    const int count = Lv2PluginList::size();
    if (count == 0) return false;
    for (int done = 0; done < std::min(recountPerTick, count); ++done) {
        if (nextRecount >= count) nextRecount = 0;
        const int row = nextRecount++;
        Lv2Plugin* plugin = Lv2PluginList::entry(row);
        const int uses = countUses(plugin->getName());
        if (uses == plugin->getUseCount()) continue;
        plugin->setUseCount(uses);
        if (grid != nullptr) grid->redrawRow(row);
    }
    return true;
}

AFXFilterView* AFXFilterView::make(const URect& frame, const char* title) {
    return Lv2PluginList::size() > 0 ? new AFXFilterView(frame, title) : nullptr;
}

int AFXFilterView::countUses(const std::string& name, std::vector<std::string>* places) {
    const AFxManager* manager = AFxManager::global();
    if (manager == nullptr) return 0;
    int count = 0;
    auto found = [&count, places](std::string&& text) {
        ++count;
        if (places != nullptr) places->push_back(std::move(text));
    };
    for (int slot = 0; slot < AFxManager::slotCount; ++slot)
        if (filterViewHolds(*manager, manager->getSendEffect(slot), name))
            found(filterViewPlace(filterViewSendFormat, slot + 1));
    for (int slot = 0; slot < AFxManager::slotCount; ++slot)
        if (filterViewHolds(*manager, manager->getMasterEffect(slot), name))
            found(filterViewPlace(filterViewMasterFormat, slot + 1));
    const ZSPMixerDevice* mixer = ZSPMixerDevice::global();
    for (int position = 0; mixer != nullptr && position < mixer->getNumChannels(); ++position) {
        const ZSPChannel* channel = mixer->channelAt(position);
        for (int slot = 0; channel != nullptr && slot < insertSlotsCounted; ++slot) {
            if (!filterViewHolds(*manager, manager->getInsertEffect(channel->getChannelNumber(), slot), name)) continue;
            CmText channelName;
            mixer->getChannelName(position, channelName);
            found(filterViewPlace(filterViewInsertFormat, slot + 1, channelName.getChars()));
        }
    }
    return count;
}

AFXFilterView::MenuRunner AFXFilterView::setMenuRunner(MenuRunner runner) {
    return std::exchange(filterViewMenuRunner(), std::move(runner));
}

// For display only: choosing a place does nothing.
void AFXFilterView::showUses(int row, const URect& cell) {
    const Lv2Plugin* plugin = Lv2PluginList::entry(row);
    if (plugin == nullptr) return;
    std::vector<std::string> places;
    if (countUses(plugin->getName(), &places) == 0) return;
    FSharedHolder<UMenu> menu(new UMenu(getTranslatedString(&filterViewNoTitle)));
    for (std::size_t i = 0; i < places.size(); ++i)
        menu->appendItem(places[i].c_str(), static_cast<std::int32_t>(i + 1), nullptr);
    UPoint at(cell.left, cell.bottom);
    if (grid != nullptr && grid->getCellArea() != nullptr) grid->getCellArea()->localToScreen(at);
    if (const MenuRunner& runner = filterViewMenuRunner(); runner)
        runner(*menu, at);
    else
        menu->trackPopup(at, -1, nullptr, 0);
}

void AFXFilterView::flipUse(int row) {
    Lv2Plugin* plugin = Lv2PluginList::entry(row);
    if (plugin == nullptr) return;
    plugin->setUse(!plugin->getUse());
    AFxManager* manager = AFxManager::global();
    if (manager == nullptr) return;
    const int index = manager->findPluginInfoByName(plugin->getName(), AFxPluginRecord::kindTranslated);
    if (const AFxPluginRecord* record = manager->findFound(index))
        manager->setEnabled(record->recordId, plugin->getUse());
}
