#include "ds2416/windows/DS2416RoutingView.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "collect/FTerminator.h"
#include "ds2416/DS2416Routing.h"
#include "ds2416/windows/DS2416RoutingOutputView.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/views/UFrame.h"

#include <map>

TARVEX_DEFINE_CLASS(DS2416RoutingView, UView, 0)

URect DS2416RoutingView::routingFrame { 0, 0, 164, 296 };
URect DS2416RoutingView::clockFrame { 0, 0, 120, 296 };

namespace {

constexpr int routingViewBitmapIds[] {
    DS2416RoutingView::patternBitmap,      DS2416RoutingView::menuBitmap, DS2416RoutingView::valueBitmap,
    DS2416RoutingView::sourceButtonBitmap, DS2416RoutingView::knobBitmap,
};

std::map<int, FSharedHolder<UBitmap>>& routingViewBitmaps() {
    static std::map<int, FSharedHolder<UBitmap>> loaded;
    return loaded;
}

const FInitializer routingViewStartUp(&DS2416RoutingView::loadRoutingBitmaps, DS2416RoutingView::hookName);
const FTerminator routingViewShutDown(&DS2416RoutingView::releaseRoutingBitmaps, DS2416RoutingView::hookName);

}  // namespace

bool DS2416RoutingView::loadRoutingBitmaps() {
    for (int id : routingViewBitmapIds) getRoutingBitmap(id);
    routingFrame = URect(0, 0, 164, 296);
    clockFrame = URect(0, 0, 120, 296);
    return true;
}

bool DS2416RoutingView::releaseRoutingBitmaps() {
    routingViewBitmaps().clear();
    return true;
}

UBitmap* DS2416RoutingView::getRoutingBitmap(int id) {
    bool known = false;
    for (int each : routingViewBitmapIds) known = known || each == id;
    if (!known) return nullptr;
    FSharedHolder<UBitmap>& slot = routingViewBitmaps()[id];
    // Bitmap resources read their pixels on first drawing, once the program's resources
    // are there.
    if (!slot) slot.reset(new UBitmapResource(id, nullptr));
    return slot.get();
}

DS2416RoutingView::DS2416RoutingView(DS2416Device* device, DS2416Routing* routing)
    : UView(routingFrame, nullptr), device(device), routing(routing) {
    addSubview(new UFrame(routingFrame, UFrame::etchedStyle, ""));
    for (int output = 0; output < DS2416Routing::outputCount; ++output) {
        const int top = firstRowTop + rowPitch * output;
        addSubview(new DS2416RoutingOutputView(URect(8, top, 176, top + 15), routing->getParameter(output),
                                               routing->nameOfTag(output)));
    }
}
