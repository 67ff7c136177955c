#include "zspmixer/windows/AFXFilterDialog.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/geometry/UPoint.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixDef.h"
#include "gui/grid/UMatrixView.h"
#include "gui/windows/UAlert.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/Lv2Plugin.h"
#include "zspinterfaces/Lv2PluginList.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <strings.h>

TARVEX_DEFINE_CLASS(AFXFilterDialog, UDocWindow, 0)

namespace {

UTranslationRecord filterDialogNoPlugins { AFXFilterDialog::noPluginsText };
UTranslationRecord filterDialogTitle { AFXFilterDialog::titleText };
UTranslationRecord filterDialogName { "Name" };
UTranslationRecord filterDialogPath { "Path" };

AFXFilterDialog* filterDialogOpen = nullptr;

AFXFilterDialog::Alerter& filterDialogAlerter() {
    static AFXFilterDialog::Alerter alerter;
    return alerter;
}

bool filterDialogHolds(const AFxManager& manager, const ANEffect* effect, const std::string& name) {
    return effect != nullptr && manager.getKind(effect->getEffectId()) == AFxPluginRecord::kindTranslated &&
           strcasecmp(effect->getName().c_str(), name.c_str()) == 0;
}

class AFXFilterMatrixDef : public UMatrixDef {
public:
    explicit AFXFilterMatrixDef(AFXFilterDialog& owner) : dialog(owner) { }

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
        const std::string text = column == 1 ? (plugin->getUseCount() < 1 ? "-" : std::to_string(plugin->getUseCount()))
                                 : column == 2 ? plugin->getName()
                                               : plugin->getPath();
        port->drawTextInRect(text.c_str(), cell, column == 1 ? 0 : 1, 0);
        return true;
    }

    bool cellClicked(UDrawPort*, const URect&, int column, int row, bool byKeyboard) override {
        if (byKeyboard || column != 0 || Lv2PluginList::entry(row) == nullptr) return false;
        dialog.flipUse(row);
        if (getView() != nullptr) getView()->redrawRow(row);
        return true;
    }

private:
    AFXFilterDialog& dialog;
};

}  // namespace

AFXFilterDialog::AFXFilterDialog()
    : UDocWindow(URect(200, 200, 500, 600), defaultStyle(), getTranslatedString(&filterDialogTitle)) {
    for (int i = 0; i < Lv2PluginList::size(); ++i)
        Lv2PluginList::entry(i)->setUseCount(countUses(Lv2PluginList::entry(i)->getName()));
    auto* columns = new UColumnList();
    columns->addColumn(checkColumnWidth, nullptr, checkColumnWidth, 1);
    columns->addColumn(usesColumnWidth, nullptr, usesColumnWidth, 1);
    columns->addColumn(nameColumnWidth, getTranslatedString(&filterDialogName), nameColumnWidth, 0);
    columns->addColumn(pathColumnWidth, getTranslatedString(&filterDialogPath), pathColumnWidth, 0);
    grid = new UMatrixView(URect(0, 0, 300, 400), gridFlags, new AFXFilterMatrixDef(*this), columns);
    columns->release();
    grid->setRowHeight(rowHeight);
    grid->setRowCount(Lv2PluginList::size());
    addSubview(grid);
    filterDialogOpen = this;
}

AFXFilterDialog::~AFXFilterDialog() {
    if (filterDialogOpen == this) filterDialogOpen = nullptr;
}

AFXFilterDialog* AFXFilterDialog::current() {
    return filterDialogOpen;
}

AFXFilterDialog::Alerter AFXFilterDialog::setAlerter(Alerter alerter) {
    return std::exchange(filterDialogAlerter(), std::move(alerter));
}

AFXFilterDialog* AFXFilterDialog::openList() {
    if (Lv2PluginList::getEnumeratedCount() == 0) {
        const char* text = getTranslatedString(&filterDialogNoPlugins);
        if (const Alerter& alerter = filterDialogAlerter())
            alerter(text);
        else
            UAlert::show(text);
        return nullptr;
    }
    if (filterDialogOpen != nullptr) {
        filterDialogOpen->select();
        return filterDialogOpen;
    }
    auto* dialog = new AFXFilterDialog();
    dialog->show();
    return dialog;
}

int AFXFilterDialog::countUses(const std::string& name) {
    const AFxManager* manager = AFxManager::global();
    if (manager == nullptr) return 0;
    int count = 0;
    for (int slot = 0; slot < AFxManager::slotCount; ++slot) {
        count += filterDialogHolds(*manager, manager->getSendEffect(slot), name) ? 1 : 0;
        count += filterDialogHolds(*manager, manager->getMasterEffect(slot), name) ? 1 : 0;
    }
    if (const ZSPMixerDevice* mixer = ZSPMixerDevice::global()) {
        for (int position = 0; position < mixer->getNumChannels(); ++position) {
            const ZSPChannel* channel = mixer->channelAt(position);
            for (int slot = 0; channel != nullptr && slot < 4; ++slot)
                count += filterDialogHolds(*manager, manager->getInsertEffect(channel->getChannelNumber(), slot), name)
                             ? 1
                             : 0;
        }
    }
    return count;
}

void AFXFilterDialog::flipUse(int row) {
    Lv2Plugin* plugin = Lv2PluginList::entry(row);
    if (plugin == nullptr) return;
    plugin->setUse(!plugin->getUse());
    AFxManager* manager = AFxManager::global();
    if (manager == nullptr) return;
    const int index = manager->findPluginInfoByName(plugin->getName(), AFxPluginRecord::kindTranslated);
    if (const AFxPluginRecord* record = manager->findFound(index))
        manager->setEnabled(record->recordId, plugin->getUse());
}
