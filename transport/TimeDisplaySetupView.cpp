#include "transport/TimeDisplaySetupView.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/drawing/UColor.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UValue.h"
#include "transport/TTimeDomain.h"
#include "transport/TimeDisplayDevice.h"

TARVEX_DEFINE_CLASS(TimeDisplaySetupView, UView, 0)

namespace {

constexpr int timeDisplayPageWidth { 250 };
constexpr int timeDisplayRow { 22 };
constexpr int timeDisplayTitleWidth { 110 };

UMenu* namedColorMenu() {
    auto* menu = new UMenu();
    for (int index = 0; index < UColor::namedColorCount; ++index)
        menu->appendItem(UColor::getColorName(index), index + 1, nullptr);
    return menu;
}

}  // namespace

TimeDisplaySetupView::TimeDisplaySetupView(TimeDisplayDevice* device)
    : UView(URect(0, 0, timeDisplayPageWidth, 4 * timeDisplayRow), nullptr), device(device) {
    if (device) {
        textColor = device->getTextColor();
        backColor = device->getBackColor();
        timeFormat = device->getTimeFormat();
    }
    auto* formats = new UMenu();
    for (int kind = 0; kind < TTimeDomain::kindCount; ++kind)
        formats->appendItem(TTimeDomain::getKindName(kind), kind + 1, nullptr);
    struct Row {
        const char* title;
        UMenu* menu;
        std::int32_t tag;
        std::int32_t selection;
    };
    const Row rows[] { { "Display Color", namedColorMenu(), textColorTag, textColor },
                       { "Background Color", namedColorMenu(), backColorTag, backColor },
                       { "Time Format", formats, timeFormatTag, timeFormat } };
    int top = 0;
    for (const Row& row : rows) {
        auto* menu = new UOptionMenu(URect(0, top, timeDisplayPageWidth, top + timeDisplayRow), 0, row.menu, row.title,
                                     timeDisplayTitleWidth, false);
        menu->getValueObject()->setValue(row.selection);
        menu->setClient(this, row.tag);
        addSubview(menu);
        top += timeDisplayRow + 4;
    }
}

void TimeDisplaySetupView::update(CmObject* sender, FChangeMessage message) {
    const auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return UView::update(sender, message);
    switch (value->getTag()) {
    case textColorTag: textColor = value->getValue(); break;
    case backColorTag: backColor = value->getValue(); break;
    case timeFormatTag: timeFormat = value->getValue(); break;
    default: return UView::update(sender, message);
    }
    changed(1);
}

int TimeDisplaySetupView::handleMessage(FMessage* message) {
    if (!message->isNamed("Apply")) return 0;
    if (PStudio* studio = PStudio::get(); studio && device) {
        const char* name = device->getNameText().getChars();
        studio->writeIntSetting(name, TimeDisplayDevice::textColorKey, textColor);
        studio->writeIntSetting(name, TimeDisplayDevice::backColorKey, backColor);
        device->setTimeFormat(timeFormat);
        device->changed(1);
    }
    return 1;
}
