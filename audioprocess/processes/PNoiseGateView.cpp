#include "audioprocess/processes/PNoiseGateView.h"

#include "audio/PDbValue.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/processes/PNoiseGate.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UIntValue.h"

TARVEX_DEFINE_CLASS(PNoiseGateView, UView, 0)

namespace {

UTranslationRecord gateViewTitle { "Noise Gate" };
UTranslationRecord gateThresholdLabel { "Threshold" };
UTranslationRecord gateAttackLabel { "Attack Time" };
UTranslationRecord gateOpeningLabel { "Min. Opening Time" };
UTranslationRecord gateReleaseLabel { "Release Time" };
UTranslationRecord gateLinkedLabel { "Linked Channels" };
constexpr int gateViewWidth { 220 };
constexpr int gateViewRow { 18 };
constexpr int gateViewSpacing { 8 };
constexpr int gateViewLabelWidth { 80 };

}  // namespace

PNoiseGateView::PNoiseGateView() : UView(URect(0, 0, gateViewWidth, 100), getTranslatedString(&gateViewTitle)) {
}

PNoiseGateView::PNoiseGateView(PNoiseGate* gate, int channels)
    : UView(URect(0, 0, gateViewWidth, 100), getTranslatedString(&gateViewTitle)), gate(gate) {
    threshold.reset(new PDbValue(-47.0f, 0.0f));
    threshold->setGain(gate->threshold.load());
    attack.reset(new UIntValue(0, 1000));
    attack->setValue(gate->attackTime.load());
    opening.reset(new UIntValue(1, 10000));
    opening->setValue(gate->minOpeningTime.load());
    releaseValue.reset(new UIntValue(0, 1000));
    releaseValue->setValue(gate->releaseTime.load());
    int top = gateViewSpacing;
    const auto box = [&](UValue* value, std::int32_t tag, UTranslationRecord* label) {
        value->setClient(this, tag);
        addSubview(new UValueBox(URect(gateViewSpacing, top, gateViewWidth - gateViewSpacing, top + gateViewRow), 0,
                                 value, getTranslatedString(label), gateViewLabelWidth));
        top += gateViewRow + gateViewSpacing;
    };
    box(threshold.get(), thresholdTag, &gateThresholdLabel);
    box(attack.get(), attackTag, &gateAttackLabel);
    box(opening.get(), openingTag, &gateOpeningLabel);
    box(releaseValue.get(), releaseTag, &gateReleaseLabel);
    if (channels >= 2) {
        linked.reset(new UIntValue(0, 1));
        linked->setValue(gate->linkedChannels.load() != 0 ? 1 : 0);
        linked->setClient(this, linkedTag);
        addSubview(new UCheckBox(URect(gateViewSpacing, top, gateViewWidth - gateViewSpacing, top + gateViewRow),
                                 linked.get(), getTranslatedString(&gateLinkedLabel)));
        top += gateViewRow + gateViewSpacing;
    }
    setFrame(URect(0, 0, gateViewWidth, top), false);
}

PNoiseGateView::~PNoiseGateView() {
    for (UValue* value : { static_cast<UValue*>(threshold.get()), static_cast<UValue*>(attack.get()),
                           static_cast<UValue*>(opening.get()), static_cast<UValue*>(releaseValue.get()),
                           static_cast<UValue*>(linked.get()) })
        if (value) value->setClient(nullptr, 0);
}

void PNoiseGateView::write(UValue* value) {
    if (value == threshold.get())
        gate->threshold = threshold->getGain();
    else if (value == attack.get())
        gate->attackTime = attack->getValue();
    else if (value == opening.get())
        gate->minOpeningTime = opening->getValue();
    else if (value == releaseValue.get())
        gate->releaseTime = releaseValue->getValue();
    else if (linked && value == linked.get())
        gate->linkedChannels = linked->getValue();
}

void PNoiseGateView::update(CmObject* sender, FChangeMessage message) {
    if (gate && message == UValue::valueChanged) {
        for (UValue* value : { static_cast<UValue*>(threshold.get()), static_cast<UValue*>(attack.get()),
                               static_cast<UValue*>(opening.get()), static_cast<UValue*>(releaseValue.get()),
                               static_cast<UValue*>(linked.get()) })
            if (value && sender == value) {
                write(value);
                return;
            }
    }
    UView::update(sender, message);
}

int PNoiseGateView::handleMessage(FMessage* message) {
    if (gate && message->isNamed(PAudioProcessDialog::valueTestMessage)) {
        for (UValue* value : { static_cast<UValue*>(threshold.get()), static_cast<UValue*>(attack.get()),
                               static_cast<UValue*>(opening.get()), static_cast<UValue*>(releaseValue.get()),
                               static_cast<UValue*>(linked.get()) })
            if (value) write(value);
        return 1;
    }
    return UView::handleMessage(message);
}
