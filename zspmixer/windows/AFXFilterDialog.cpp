#include "zspmixer/windows/AFXFilterDialog.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/windows/UAlert.h"
#include "zspinterfaces/Lv2PluginList.h"
#include "zspmixer/windows/AFXFilterView.h"

TARVEX_DEFINE_CLASS(AFXFilterDialog, UDocWindow, 0)

namespace {

UTranslationRecord filterDialogNoPlugins { AFXFilterDialog::noPluginsText };
UTranslationRecord filterDialogTitle { AFXFilterDialog::titleText };

AFXFilterDialog* filterDialogOpen = nullptr;

AFXFilterDialog::Alerter& filterDialogAlerter() {
    static AFXFilterDialog::Alerter alerter;
    return alerter;
}

}  // namespace

AFXFilterDialog::AFXFilterDialog()
    : UDocWindow(URect(200, 200, 500, 600), defaultStyle(), getTranslatedString(&filterDialogTitle)) {
    listView = new AFXFilterView(URect(0, 0, 300, 400), getTranslatedString(&filterDialogTitle));
    addSubview(listView);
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
