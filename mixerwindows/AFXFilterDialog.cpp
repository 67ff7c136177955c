#include "mixerwindows/AFXFilterDialog.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"
#include "devices/PStudio.h"
#include "gui/geometry/UPoint.h"
#include "gui/grid/UMatrixView.h"
#include "gui/windows/UAlert.h"
#include "mixerwindows/AFXFilterView.h"
#include "mixerwindows/PPluginManagerEditor.h"
#include "zspinterfaces/Lv2PluginList.h"

#include <algorithm>
#include <utility>

TARVEX_DEFINE_CLASS(AFXFilterDialog, UDocWindow, 0)

namespace {

UTranslationRecord filterDialogNoPlugins { AFXFilterDialog::noPluginsText };
UTranslationRecord filterDialogTitle { AFXFilterDialog::titleText };

AFXFilterDialog* filterDialogOpen = nullptr;

// Where the window was last, kept while the program runs.
struct FilterDialogPlace {
    UPoint location { AFXFilterDialog::firstLeft, AFXFilterDialog::firstTop };
    UPoint size { AFXFilterDialog::firstWidth, AFXFilterDialog::firstHeight };
};

FilterDialogPlace& filterDialogPlace() {
    static FilterDialogPlace place;
    return place;
}

AFXFilterDialog::Alerter& filterDialogAlerter() {
    static AFXFilterDialog::Alerter alerter;
    return alerter;
}

// The window is the studio's to show, not the panel maker's to hand back.
CmObject* openFromPanel(void*) {
    AFXFilterDialog::openList();
    return nullptr;
}

const FInitializer filterDialogHook(&AFXFilterDialog::startUp, AFXFilterDialog::startUpHookName,
                                    PPluginManagerEditor::startUpHookName);

}  // namespace

// A start-up without a studio is no failure of the program's start.
bool AFXFilterDialog::startUp() {
    if (PStudio* studio = PStudio::get()) studio->addPanelMaker(panelName, nullptr, &openFromPanel);
    return true;
}

AFXFilterDialog::AFXFilterDialog()
    : UDocWindow(URect(firstLeft, firstTop, firstLeft + firstWidth, firstTop + firstHeight), defaultStyle(),
                 getTranslatedString(&filterDialogTitle)) {
    listView = new AFXFilterView(URect(0, 0, firstWidth, firstHeight), getTranslatedString(&filterDialogTitle));
    listView->setAutosizeFlags(UView::AutosizeKeepLeft | UView::AutosizeKeepTop | UView::AutosizeFollowRight |
                               UView::AutosizeFollowBottom);
    addSubview(listView);
    listView->requestTicks();
    filterDialogOpen = this;
    const FilterDialogPlace place = filterDialogPlace();
    limitToRows();
    setLocation(place.location);
    setSize(place.size);
}

// The width stays; the height goes from the shorter of eight rows and the whole list to
// the whole list.
void AFXFilterDialog::limitToRows() {
    UMatrixView* grid = listView->getGrid();
    const int rows = Lv2PluginList::size();
    const int rowHeight = AFXFilterView::rowHeight;
    // What the grid shows besides its rows.
    const int extra = grid != nullptr && grid->getHeaderView() != nullptr ? grid->getHeaderView()->getHeight() : 0;
    const int width = filterDialogPlace().size.x;
    setSizeLimits(URect(width, extra + std::min(rows, minimumRows) * rowHeight, width, extra + rows * rowHeight));
}

void AFXFilterDialog::storePlace() const {
    FilterDialogPlace& place = filterDialogPlace();
    place.location = getFrame().getTopLeft();
    place.size = UPoint(getWidth(), getHeight());
}

void AFXFilterDialog::getStoredPlace(UPoint& location, UPoint& size) {
    location = filterDialogPlace().location;
    size = filterDialogPlace().size;
}

bool AFXFilterDialog::close() {
    storePlace();
    return UDocWindow::close();
}

void AFXFilterDialog::frameMoved() {
    UDocWindow::frameMoved();
    if (filterDialogOpen == this) storePlace();
}

bool AFXFilterDialog::layoutSubviews(const URect& oldClientRect) {
    const bool laid = UDocWindow::layoutSubviews(oldClientRect);
    if (filterDialogOpen == this) storePlace();
    return laid;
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
