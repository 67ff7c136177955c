#include "ds2416/windows/DS2416RoutingOutputView.h"

#include "collect/FClass.h"
#include "ds2416/DS2416MenuControl.h"
#include "ds2416/strips/DS2416StripParts.h"
#include "ds2416/windows/DS2416RoutingView.h"
#include "gui/views/ULabel.h"

TARVEX_DEFINE_CLASS(DS2416RoutingOutputView, UView, 0)

DS2416RoutingOutputView::DS2416RoutingOutputView(const URect& frame, UValue* source, const char* outputName)
    : UView(frame, nullptr) {
    auto* menu =
        new DS2416MenuControl(URect(58, 0, 137, 15), source,
                              DS2416RoutingView::getRoutingBitmap(DS2416RoutingView::menuBitmap), URect(0, 0, 64, 13));
    menu->setFont(ds2416strip::stripFont(ds2416strip::lightGreen));
    addSubview(menu);
    ds2416strip::addLabel(this, URect(0, 0, 57, 15), outputName, ds2416strip::white);
}
