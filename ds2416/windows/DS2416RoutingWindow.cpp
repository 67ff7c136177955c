#include "ds2416/windows/DS2416RoutingWindow.h"

#include "collect/FClass.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/DS2416Routing.h"
#include "ds2416/DS2416Wordclock.h"
#include "ds2416/windows/DS2416RoutingView.h"
#include "gui/drawing/UBrush.h"
#include "gui/views/URowColumn.h"

TARVEX_DEFINE_CLASS(DS2416RoutingWindow, GEditor, 0)

DS2416RoutingWindow* DS2416RoutingWindow::open(DS2416Device* device) {
    std::vector<DS2416BaseChannel*> found;
    for (int id = DS2416Routing::firstId; id <= DS2416Wordclock::firstId + 1; ++id) {
        if (DS2416BaseChannel* channel = device->getChannelById(id)) found.push_back(channel);
    }
    const UPoint corner = device->getRoutingWindowLocation();
    return new DS2416RoutingWindow(URect(corner.x, corner.y, corner.x + 10, corner.y + 10), device, found);
}

DS2416RoutingWindow::DS2416RoutingWindow(const URect& frame, DS2416Device* device,
                                         const std::vector<DS2416BaseChannel*>& channels)
    : GEditor(frame, windowStyle), device(device), channels(channels) {
    setTitle(title);
    setBackgroundBrush(UBrush(DS2416RoutingView::getRoutingBitmap(DS2416RoutingView::patternBitmap)));
    row = new URowColumn(DS2416RoutingView::getRoutingFrame(), nullptr, URowColumn::layoutRow);
    int index = 0;
    for (DS2416BaseChannel* channel : channels) {
        auto* view = static_cast<UView*>(channel->openWindow(viewKind));
        if (view == nullptr) continue;
        view->retain();
        views.push_back(view);
        row->insertViewAt(view, index++);
    }
    addSubview(row);
    const UPoint size(row->getWidth(), row->getHeight());
    setSizeLimits(URect(size.x, size.y, size.x, size.y));
    setSize(size);
    // The rectangle's corner is where the window itself goes, border and all, as the
    // device's remembered location is; a window placed by its inside would creep by its
    // border each time it is opened again.
    setLocation(frame.getTopLeft());
    show();
}

DS2416RoutingWindow::~DS2416RoutingWindow() {
    for (UView* view : views) view->release();
    views.clear();
    channels.clear();
}

void DS2416RoutingWindow::frameMoved() {
    GEditor::frameMoved();
    if (!device) return;
    UPoint location;
    getLocation(location);
    device->setRoutingWindowLocation(location);
}
