#include "audioprocess/processes/PGainView.h"

#include "audio/PDbValue.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/application/UController.h"
#include "gui/controls/USlider.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UStringValue.h"

#include <cmath>
#include <cstdio>

TARVEX_DEFINE_CLASS(PGainView, UView, 0)

namespace {

UTranslationRecord gainViewTitle { "Gain" };
UTranslationRecord gainBoxLabel { "Gain" };
UTranslationRecord gainClipText { PGainView::clipText };
UTranslationRecord gainNoClipText { PGainView::noClipText };
// Wide enough for "No Clip Detected" under the slider and the box's title after its field.
constexpr int gainViewWidth { 230 };
constexpr int gainViewHeight { 50 };
constexpr int gainRowHeight { 18 };
constexpr int gainSliderWidth { 110 };
constexpr int gainLabelWidth { 70 };
constexpr int gainGap { 4 };
constexpr std::uint32_t gainSliderStyle { 0x8000 };

float decibelsOf(double factor) {
    return factor > 0.0 ? static_cast<float>(20.0 * std::log10(factor)) : -1000.0f;
}

}  // namespace

PGainView::PGainView() : UView(URect(0, 0, gainViewWidth, gainViewHeight), getTranslatedString(&gainViewTitle)) {
}

PGainView::PGainView(std::atomic<double>* factor, UValue* clipValue, const std::atomic<bool>* clipFound)
    : UView(URect(0, 0, gainViewWidth, gainViewHeight), getTranslatedString(&gainViewTitle)),
      factor(factor),
      clipFound(clipFound) {
    if (clipValue) {
        clipValue->retain();
        this->clipValue.reset(clipValue);
    }
    build();
}

PGainView::~PGainView() {
    if (idleRegistered)
        if (UController* controller = UController::get()) controller->removeIdleTask(this);
    if (slider) slider->setClient(nullptr, sliderTag);
    if (decibels) decibels->setClient(nullptr, boxTag);
    if (clipValue) clipValue->removeDependent(this);
}

void PGainView::build() {
    decibels.reset(new PDbValue(boxMinimum, boxMaximum));
    decibels->setFloat(std::fmax(boxMinimum, std::fmin(boxMaximum, decibelsOf(factor->load()))));
    decibels->setClient(this, boxTag);
    percent.reset(new UStringValue(""));
    clipDisplay.reset(new UStringValue(""));
    const int row2 = gainRowHeight + gainGap;
    slider = new USlider(URect(0, 0, gainSliderWidth, gainRowHeight), gainSliderStyle,
                         static_cast<int>(decibels->getFloat() * 100.0f), sliderMinimum, sliderMaximum);
    slider->setDefaultValue(0);
    slider->setClient(this, sliderTag);
    addSubview(slider);
    addSubview(new UValueBox(URect(gainSliderWidth + gainGap, 0, gainViewWidth, gainRowHeight), 0, decibels.get(),
                             getTranslatedString(&gainBoxLabel), gainLabelWidth));
    addSubview(new UTextDisplay(URect(0, row2, gainSliderWidth, row2 + gainRowHeight), 0, clipDisplay.get(), nullptr));
    addSubview(new UTextDisplay(URect(gainSliderWidth + gainGap, row2, gainViewWidth, row2 + gainRowHeight), 0,
                                percent.get(), nullptr));
    showFactor();
    if (clipValue) clipValue->addDependent(this);
    // What a preview pass finds reaches the clip value here, on the GUI thread.
    if (UController* controller = UController::get()) {
        controller->addIdleTask(this);
        idleRegistered = true;
    }
}

double PGainView::getFactor() const {
    return std::pow(10.0, static_cast<double>(decibels->getFloat()) * 0.05);
}

void PGainView::showFactor() {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f%%)", factor->load() * 100.0);
    percent->setText(text);
    clipDisplay->setText(getTranslatedString(&gainNoClipText));
}

void PGainView::showClip() {
    clipDisplay->setText(
        getTranslatedString(clipValue && clipValue->getValue() != 0 ? &gainClipText : &gainNoClipText));
}

const char* PGainView::getPercentText() const {
    return percent->getText().getChars();
}

const char* PGainView::getClipText() const {
    return clipDisplay->getText().getChars();
}

void PGainView::update(CmObject* sender, FChangeMessage message) {
    if (clipValue && sender == clipValue.get()) {
        if (message == UValue::valueChanged) showClip();
        return;
    }
    if (sender == decibels.get() && message == UValue::valueChanged) {
        factor->store(getFactor());
        slider->setValue(static_cast<int>(decibels->getFloat() * 100.0f));
    } else if (slider && sender == slider->getValueObject() && message == UValue::valueChanged) {
        decibels->setFloat(static_cast<float>(slider->getValue()) * 0.01f);
        factor->store(getFactor());
    } else {
        UView::update(sender, message);
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f%%)", factor->load() * 100.0);
    percent->setText(text);
}

int PGainView::handleMessage(FMessage* message) {
    if (message->isId(UController::idleTickMessage)) {
        if (clipFound && clipValue) {
            const int found = clipFound->load() ? 1 : 0;
            if (clipValue->getValue() != found) clipValue->setValue(found);
        }
        return 0;
    }
    if (message->isNamed(PAudioProcessDialog::valueTestMessage)) {
        factor->store(getFactor());
        return 1;
    }
    return UView::handleMessage(message);
}
