#include "mixerwindows/ZSPChannelBusMenuControl.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/menus/UMenu.h"
#include "zspmixer/ZSPBusValue.h"

TARVEX_DEFINE_CLASS(ZSPChannelBusMenuControl, ZSPMenuControl, 0)

ZSPChannelBusMenuControl::ZSPChannelBusMenuControl(const URect& frame, UValue* value, UBitmap* background,
                                                   const UPoint& offset)
    : ZSPMenuControl(frame, value, background, offset, 0) {
}

bool ZSPChannelBusMenuControl::mouseDown(const UPoint& point) {
    auto* bus = dynamic_cast<ZSPBusValue*>(getValueObject());
    if (bus == nullptr) return ZSPMenuControl::mouseDown(point);
    if (passDoubleClick()) return true;
    auto* menu = new UMenu(getTranslatedString(&noTitleText));
    bus->fillMenu(menu);
    std::int32_t tag = 0;
    const int chosen = popUp(menu, &tag);
    menu->release();
    if (chosen >= 0) bus->userSetValue(tag);
    invalidate();
    return true;
}
