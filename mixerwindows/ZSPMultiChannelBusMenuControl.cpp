#include "mixerwindows/ZSPMultiChannelBusMenuControl.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UValue.h"
#include "zspmixer/ZSPHostLink.h"

#include <string>

TARVEX_DEFINE_CLASS(ZSPMultiChannelBusMenuControl, ZSPMenuControl, 0)

ZSPMultiChannelBusMenuControl::ZSPMultiChannelBusMenuControl(const URect& frame, UValue* value, UBitmap* background,
                                                             const UPoint& offset)
    : ZSPMenuControl(frame, value, background, offset, 0) {
}

UMenu* ZSPMultiChannelBusMenuControl::buildPortMenu() {
    const ZSPHostLink& link = ZSPHostLink::current();
    auto* menu = new UMenu(getTranslatedString(&noTitleText));
    const int current = getValueObject()->getValue();
    for (int port = 0; port < link.countActiveOutputs(); ++port) {
        const std::string name = link.getOutputPairName(port, false);
        UMenuItem* item = menu->appendItem(name.c_str(), port, nullptr);
        if (item != nullptr && port == current) item->setChecked(true);
    }
    return menu;
}

bool ZSPMultiChannelBusMenuControl::mouseDown(const UPoint&) {
    UMenu* menu = buildPortMenu();
    const int chosen = popUp(menu, nullptr);
    menu->release();
    if (chosen >= 0) getValueObject()->userSetValue(chosen);
    invalidate();
    return true;
}
