#include "ds2416/strips/DS2416AutomationStrip.h"

#include "collect/FClass.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(DS2416AutomationStrip, UImage, 0)

namespace {

using B = DS2416StripBitmaps;

const URect ds2416AutomationFileMenuFrame { 4, 326, 58, 341 };

}  // namespace

DS2416AutomationStrip::DS2416AutomationStrip(DS2416Device* device, const char* const* itemTexts,
                                             const std::int32_t* commands)
    : UImage(B::frameOf(B::automationStrip), B::get(B::automationStrip)), device(device), commands(commands) {
    using namespace ds2416strip;
    const struct {
        URect frame;
        UValue* value;
        int bitmap;
        std::uint16_t style;
    } switches[] {
        { URect(19, 27, 37, 44), device->getWriteValue(), B::wideButton, switchStyle },
        { URect(19, 62, 37, 79), device->getReadValue(), B::wideButton, switchStyle },
        { URect(19, 134, 37, 151), device->getParameter(DS2416Device::meterModeTag), B::wideButton, switchStyle },
        { URect(19, 169, 37, 186), device->getParameter(DS2416Device::meterSpeedTag), B::wideButton, switchStyle },
        { URect(19, 218, 37, 235), device->getParameter(DS2416Device::meterPeakHoldTag), B::wideButton, switchStyle },
        { URect(19, 282, 37, 299), device->getParameter(DS2416Device::effectsButtonTag), B::showButton, showStyle },
    };
    for (const auto& each : switches) addSwitch(this, each.frame, each.value, each.bitmap, each.style);
    addImage(this, ds2416AutomationFileMenuFrame, B::fileMenuImage);
    addFileMenu(itemTexts);
}

void DS2416AutomationStrip::addFileMenu(const char* const* itemTexts) {
    for (const char* const* text = itemTexts; text && *text; ++text) ++itemCount;
    auto* menu =
        new UOptionMenu(ds2416AutomationFileMenuFrame, fileMenuStyle, new UMenu("", itemTexts), nullptr, -1, false);
    menu->getValueObject()->setClient(this, fileMenuTag);
    addSubview(menu);
}

UOptionMenu* DS2416AutomationStrip::findFileMenu() const {
    for (UView* child = getFirstSubview(); child; child = getNextSubview(child))
        if (auto* menu = dynamic_cast<UOptionMenu*>(child)) return menu;
    return nullptr;
}

void DS2416AutomationStrip::fitHeight(int height) {
    const URect whole = B::frameOf(B::automationStrip);
    const URect& frame = getFrame();
    const int shown = std::min(whole.getHeight(), height);
    setFrame(URect(frame.left, frame.top, frame.left + whole.getWidth(), frame.top + shown), true);
    for (UView* child = getFirstSubview(); child; child = getNextSubview(child)) {
        if (child->getFrame().bottom <= shown) {
            child->show();
        } else {
            child->hide();
        }
    }
}

// A choice runs its command at once; a later choice of the same item runs it again.
void DS2416AutomationStrip::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || value->getTag() != fileMenuTag) {
        UImage::update(sender, message);
        return;
    }
    const int index = value->getValue();
    if (device && commands && index >= 0 && index < itemCount) device->runFileCommand(commands[index]);
}
