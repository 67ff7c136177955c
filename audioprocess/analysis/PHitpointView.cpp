#include "audioprocess/analysis/PHitpointView.h"

#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/analysis/PHitpointSettings.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/views/ULabel.h"

TARVEX_DEFINE_CLASS(PHitpointView, UView, 0)

namespace {

UTranslationRecord hitpointViewTitle { "Hitpoints Detection" };
UTranslationRecord attractionTitle { "Type of Attraction" };
UTranslationRecord attractionNames[] { { "First attack" }, { "Stronger attack" }, { "Gravity attack" } };

struct HitpointBox {
    UTranslationRecord title;
    std::int32_t PHitpointSettings::*field;
    int minimum, maximum;
    const char* unit;
};
HitpointBox hitpointBoxes[] {
    { { "Smooth Release" }, &PHitpointSettings::sensitivity, 0, 100, "%" },
    { { "Attack" }, &PHitpointSettings::attack, 0, 100, "%" },
    { { "Threshold" }, &PHitpointSettings::threshold, 0, 100, "%" },
    { { "Max. Number of Events per Sec." }, &PHitpointSettings::eventsPerSecond, 1, 1000, "" },
    { { "Synchro to Tempo/8 (a priori)" }, &PHitpointSettings::synchro, 0, 500, "ms" },
    { { "Reference Threshold" }, &PHitpointSettings::reference, 1, 127, "" },
};

}  // namespace

PHitpointView::PHitpointView() : UView(URect(0, 0, 300, 220), getTranslatedString(&hitpointViewTitle)) {
}

PHitpointView::PHitpointView(PHitpointSettings* settings)
    : UView(URect(0, 0, 300, 220), getTranslatedString(&hitpointViewTitle)), settings(settings) {
    int top = 10;
    const auto addBox = [&](int index) {
        HitpointBox& box = hitpointBoxes[index];
        auto* value = new UIntValue(box.minimum, box.maximum);
        value->setValue(settings->*box.field);
        boxes[static_cast<std::size_t>(index)].reset(value);
        addSubview(new UValueBox(URect(5, top, 300, top + 20), 0, value, getTranslatedString(&box.title), 50));
        top += 30;
    };
    for (int index = 0; index < 4; ++index) addBox(index);
    const char* names[4] { nullptr };
    for (int i = 0; i < 3; ++i) names[i] = getTranslatedString(&attractionNames[i]);
    attraction.reset(new UStringListValue(names));
    attraction->setValue(settings->gravity);
    addSubview(new UOptionMenu(URect(5, top, 115, top + 20), 0, attraction.get(), nullptr, 0));
    addSubview(new ULabel(URect(120, top, 300, top + 20), getTranslatedString(&attractionTitle), 0x1, 0));
    top += 30;
    for (int index = 4; index < 6; ++index) addBox(index);
}

int PHitpointView::handleMessage(FMessage* message) {
    if (settings && message->isNamed(PAudioProcessDialog::valueTestMessage)) {
        for (std::size_t index = 0; index < boxes.size(); ++index)
            settings->*hitpointBoxes[index].field = boxes[index]->getValue();
        settings->gravity = attraction->getValue();
        return 1;
    }
    return UView::handleMessage(message);
}
