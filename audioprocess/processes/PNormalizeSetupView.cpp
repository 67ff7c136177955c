#include "audioprocess/processes/PNormalizeSetupView.h"

#include "audio/PDbValue.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/USlider.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UStringValue.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PNormalizeSetupView, UView, 0)

namespace {

UTranslationRecord normalizeSetupTitle { "Normalize" };
UTranslationRecord normalizeSetupLabel { "Maximum" };
constexpr int normalizeSetupWidth { 230 };
constexpr int normalizeSetupHeight { 50 };
constexpr int normalizeSetupRow { 18 };
constexpr int normalizeSetupSlider { 90 };
constexpr int normalizeSetupGap { 4 };
constexpr int normalizeSetupLabelWidth { 75 };
constexpr std::uint32_t normalizeSetupStyle { 0x8000 };

}  // namespace

PNormalizeSetupView::PNormalizeSetupView()
    : UView(URect(0, 0, normalizeSetupWidth, normalizeSetupHeight), getTranslatedString(&normalizeSetupTitle)) {
}

PNormalizeSetupView::PNormalizeSetupView(std::atomic<double>* level)
    : UView(URect(0, 0, normalizeSetupWidth, normalizeSetupHeight), getTranslatedString(&normalizeSetupTitle)),
      level(level) {
    decibels.reset(new PDbValue(-50.0f, 0.0f));
    decibels->setGain(static_cast<float>(level->load()));
    decibels->setClient(this, boxTag);
    percent.reset(new UStringValue(""));
    slider = new USlider(URect(0, 0, normalizeSetupSlider, normalizeSetupRow), normalizeSetupStyle,
                         static_cast<int>(decibels->getFloat() * 100.0f), -5000, 0);
    slider->setDefaultValue(0);
    slider->setClient(this, sliderTag);
    addSubview(slider);
    addSubview(new UValueBox(URect(normalizeSetupSlider + normalizeSetupGap, 0, normalizeSetupWidth, normalizeSetupRow),
                             0, decibels.get(), getTranslatedString(&normalizeSetupLabel), normalizeSetupLabelWidth));
    const int below = normalizeSetupRow + normalizeSetupGap;
    addSubview(
        new UTextDisplay(URect(0, below, normalizeSetupSlider, below + normalizeSetupRow), 0, percent.get(), nullptr));
    showPercent();
}

PNormalizeSetupView::~PNormalizeSetupView() {
    if (slider) slider->setClient(nullptr, sliderTag);
    if (decibels) decibels->setClient(nullptr, boxTag);
}

const char* PNormalizeSetupView::getPercentText() const {
    return percent->getText().getChars();
}

void PNormalizeSetupView::showPercent() {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f%%)", static_cast<double>(decibels->getGain()) * 100.0);
    percent->setText(text);
}

void PNormalizeSetupView::update(CmObject* sender, FChangeMessage message) {
    if (level && message == UValue::valueChanged) {
        if (slider && sender == slider->getValueObject()) {
            decibels->setFloat(static_cast<float>(slider->getValue()) * 0.01f);
            level->store(decibels->getGain());
            showPercent();
            return;
        }
        if (sender == decibels.get()) {
            level->store(decibels->getGain());
            slider->setValue(static_cast<int>(decibels->getFloat() * 100.0f));
            showPercent();
            return;
        }
    }
    UView::update(sender, message);
}

int PNormalizeSetupView::handleMessage(FMessage* message) {
    if (level && message->isNamed(PAudioProcessDialog::valueTestMessage)) {
        level->store(decibels->getGain());
        return 1;
    }
    return UView::handleMessage(message);
}
