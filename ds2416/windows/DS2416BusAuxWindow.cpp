#include "ds2416/windows/DS2416BusAuxWindow.h"

#include "collect/FClass.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/DS2416BusAuxSetup.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/USchemeOrDefault.h"
#include "gui/values/UValue.h"
#include "gui/views/URowColumn.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UDesktop.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(DS2416BusAuxWindow, GEditor, 0)

namespace {

DS2416BusAuxWindow* ds2416OpenBusAuxWindow = nullptr;

}  // namespace

DS2416BusAuxWindow* DS2416BusAuxWindow::getOpen() {
    return ds2416OpenBusAuxWindow;
}

DS2416BusAuxWindow::DS2416BusAuxWindow(DS2416BusAuxSetup* setup, DS2416Device* device,
                                       const std::vector<DS2416BaseChannel*>& channels)
    : GEditor(setup->getFrame(), windowStyle), setup(setup), device(device), channels(channels) {
    ds2416OpenBusAuxWindow = this;
    setTitle(title);
    const int height = stripHeight + currentSchemeOrDefault().getMetric(barMetric);
    const int width = setup->hasStoredSize() ? setup->getFrame().getWidth() : columnWidth;
    row = new URowColumn(URect(0, 0, 0, height), nullptr, URowColumn::layoutRow);
    const int screenRight = UDesktop::getScreenRect().right;
    setSizeLimits(URect(columnWidth, height, screenRight, height));
    setSize(UPoint(width, height));
    scrollView = new UScrollView(URect(0, 0, getWidth(), height), UScrollView::horizontalBarFlag, row);
    scrollView->setScrollUnits(columnWidth, 1);
    scrollView->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowRight | AutosizeFollowBottom);
    addSubview(scrollView);
    int index = 0;
    for (DS2416BaseChannel* channel : channels) {
        auto* strip = static_cast<UView*>(channel->openWindow(stripKind));
        row->insertViewAt(strip, index++);
    }
    setSizeLimits(URect(columnWidth, height, std::max(columnWidth, row->getWidth()), height));
    setZoomRect(URect(columnWidth, height, screenRight, height));
    if (UValue* position = scrollView->getHorizontalScrollValue())
        position->userSetValue(static_cast<int>(setup->getScrollPosition()));
    show();
}

DS2416BusAuxWindow::~DS2416BusAuxWindow() {
    if (setup && scrollView && scrollView->getHorizontalScrollValue())
        setup->setScrollPosition(static_cast<std::uint32_t>(scrollView->getHorizontalScrollValue()->getValue()));
    if (ds2416OpenBusAuxWindow == this) ds2416OpenBusAuxWindow = nullptr;
}

void DS2416BusAuxWindow::storeFrame() {
    if (!setup || !isVisible()) return;
    UPoint location;
    getLocation(location);
    setup->setFrame(URect(location.x, location.y, location.x + getWidth(), location.y + getHeight()));
}

void DS2416BusAuxWindow::frameMoved() {
    GEditor::frameMoved();
    storeFrame();
}

// The width snaps to whole columns, never past all of them.
bool DS2416BusAuxWindow::layoutSubviews(const URect& oldClientRect) {
    const bool done = GEditor::layoutSubviews(oldClientRect);
    if (!setup || !isVisible()) return done;
    URect limits;
    getSizeLimits(limits);
    const int snapped = std::min((getWidth() + columnWidth / 2) / columnWidth * columnWidth, limits.right);
    if (snapped != getWidth()) setSize(UPoint(snapped, getHeight()));
    storeFrame();
    return done;
}
