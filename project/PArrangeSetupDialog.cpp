#include "project/PArrangeSetupDialog.h"

#include "collect/FClass.h"
#include "devices/PAudioDevice.h"
#include "devices/PStudio.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextEdit.h"
#include "gui/layouts/UFormLayouter.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UValue.h"
#include "project/PArrangeSetup.h"
#include "project/PArrangement.h"
#include "project/StudioAudioDevice.h"
#include "transport/TGTransport.h"
#include "transport/TTimeDomainValue.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <cstdio>

TARVEX_DEFINE_CLASS(PArrangeSetupDialog, UModalDialog, 0)

UTranslationRecord PArrangeSetupDialog::titleText { "Project Setup" };

namespace {

UTranslationRecord startLabel { "Start Position" };
UTranslationRecord lengthLabel { "Length" };
UTranslationRecord frameRateLabel { "Frame Rate" };
UTranslationRecord displayFormatLabel { "Display Format" };
UTranslationRecord displayOffsetLabel { "Display Offset" };
UTranslationRecord sampleRateLabel { "Sample Rate" };
UTranslationRecord recordFormatLabel { "Record Format" };
UTranslationRecord okText { "OK" };
UTranslationRecord cancelText { "Cancel" };

const char* const frameRateTexts[] { "24 fps", "25 fps", "29.97 fps", "30 fps", "29.97 dfps", "30 dfps" };
const char* const recordFormatTexts[] { "16 Bit", "24 Bit", "32 Bit Float" };

const char* tr(UTranslationRecord& record) {
    return getTranslatedString(&record);
}

TTimeValue* newTimeValue(const TTime& time, bool allowNegative) {
    auto* value = new TTimeValue(TTimeDomain::secondsDomain, allowNegative);
    value->setFollowDisplayFormat(true);
    value->setTime(time);
    return value;
}

}  // namespace

PArrangeSetupDialog::PArrangeSetupDialog(PArrangement* document)
    : UModalDialog(URect(0, 0, dialogWidth, dialogHeight), 0, getTranslatedString(&titleText)), document(document) {
    const PArrangeSetup* setup = document->getSetup();
    startValue.reset(newTimeValue(setup->start, false));
    lengthValue.reset(newTimeValue(setup->length, false));
    lengthValue->setLowerBound(TTime(TTimeDomain::secondsDomain, shortestLength));
    offsetValue.reset(newTimeValue(setup->displayOffset, true));
    const TGTransport* transport = TGTransport::get();
    displayValue.reset(transport ? new TTimeDomainValue(transport->getDisplayDomain()) : new TTimeDomainValue);
    displayValue->setValue(setup->displayFormat);
    if (const PAudioDevice* device = studioAudioDevice()) rates = device->getSampleRates();

    UFormLayouter layout(this);
    addTimeField(layout, tr(startLabel), startValue.get());
    addTimeField(layout, tr(lengthLabel), lengthValue.get());
    frameMenu =
        addMenu(layout, tr(frameRateLabel), { std::begin(frameRateTexts), std::end(frameRateTexts) },
                PArrangeSetup::checkedFrameType(setup->frameType) - PArrangeSetup::firstFrameType, frameRateTag);
    layout.addLabel(tr(displayFormatLabel), 0);
    URect rect;
    layout.fillRestOfLine(rect);
    displayMenu = new UOptionMenu(rect, 0, displayValue.get(), nullptr, 0);
    displayMenu->setClient(this, displayFormatTag);
    addSubview(displayMenu);
    layout.newLine();
    addTimeField(layout, tr(displayOffsetLabel), offsetValue.get());
    std::vector<std::string> rateTexts;
    for (int rate : rates) rateTexts.push_back(rateText(rate));
    const auto shownRate = std::find(rates.begin(), rates.end(), static_cast<int>(setup->sampleRate));
    rateMenu = addMenu(layout, tr(sampleRateLabel), rateTexts,
                       shownRate == rates.end() ? 0 : static_cast<int>(shownRate - rates.begin()), sampleRateTag);
    const auto* size = std::find(std::begin(recordSizes), std::end(recordSizes), setup->sampleSize);
    recordMenu =
        addMenu(layout, tr(recordFormatLabel), { std::begin(recordFormatTexts), std::end(recordFormatTexts) },
                size == std::end(recordSizes) ? -1 : static_cast<int>(size - std::begin(recordSizes)), recordFormatTag);
    addButtons(layout);
    center();
    setFrameDomain(frameMenu->getValue() + PArrangeSetup::firstFrameType);
}

PArrangeSetupDialog::~PArrangeSetupDialog() = default;

std::string PArrangeSetupDialog::rateText(int rate) {
    char text[32];
    std::snprintf(text, sizeof text, rateFormat, rate / 1000, rate % 1000);
    return text;
}

void PArrangeSetupDialog::addTimeField(UFormLayouter& layout, const char* label, TTimeValue* value) {
    layout.addLabel(label, 0);
    URect rect;
    layout.fillRestOfLine(rect);
    auto* field = new UTextEdit(rect, 0, value, nullptr);
    addSubview(field);
    layout.newLine();
}

UOptionMenu* PArrangeSetupDialog::addMenu(UFormLayouter& layout, const char* label, std::vector<std::string> texts,
                                          int shown, std::int32_t tag) {
    layout.addLabel(label, 0);
    URect rect;
    layout.fillRestOfLine(rect);
    auto* menu = new UMenu(label);
    for (const std::string& text : texts) menu->appendItem(text.c_str(), 0, nullptr);
    auto* control = new UOptionMenu(rect, 0, menu, nullptr, 0, false);
    if (shown >= 0) control->setValue(shown);
    control->setClient(this, tag);
    addSubview(control);
    layout.newLine();
    return control;
}

void PArrangeSetupDialog::addButtons(UFormLayouter& layout) {
    layout.placeAtBottom(-1);
    layout.setAlignment(UFormLayouter::right);
    UTextButton* ok = layout.addButton(tr(okText), 0, 0);
    UTextButton* cancel = layout.addButton(tr(cancelText), 0, 0);
    ok->setClient(this, okTag);
    cancel->setClient(this, cancelTag);
    setDefaultButton(ok);
}

void PArrangeSetupDialog::setFrameDomain(int kind) {
    TTimeDomain domain;
    const TGTransport* transport = TGTransport::get();
    if (kind == TTimeDomain::musical && transport && transport->getTempoTrack() && transport->getSignatureTrack()) {
        domain.setMusical(transport->getTempoTrack(), transport->getSignatureTrack());
    } else if (kind == TTimeDomain::samples) {
        domain.setKind(kind, transport ? transport->getSampleRate() : TGTransport::defaultSampleRate);
    } else {
        domain.setKind(kind, 1.0);
    }
    for (TTimeValue* value : { startValue.get(), lengthValue.get(), offsetValue.get() }) value->setDomain(domain);
}

void PArrangeSetupDialog::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) {
        UModalDialog::update(sender, message);
        return;
    }
    switch (value->getTag()) {
    case okTag: accept(); break;
    case cancelTag: close(); break;
    case frameRateTag: setFrameDomain(frameMenu->getValue() + PArrangeSetup::firstFrameType); break;
    default: break;
    }
}

void PArrangeSetupDialog::accept() {
    PArrangeSetup* setup = document->getSetup();
    if (lengthValue->getTime().getValueIn(TTimeDomain::secondsDomain) <= shortestLength)
        lengthValue->setTime(TTime(TTimeDomain::secondsDomain, shortestLength));
    setup->start = TTime(TTimeDomain::secondsDomain, startValue->getTime());
    setup->length = TTime(TTimeDomain::secondsDomain, lengthValue->getTime());
    setup->displayOffset = TTime(TTimeDomain::secondsDomain, offsetValue->getTime());
    const int rateIndex = rateMenu->getValue();
    if (studioAudioDevice() && rateIndex >= 0 && rateIndex < static_cast<int>(rates.size()))
        setup->sampleRate = static_cast<float>(rates[static_cast<std::size_t>(rateIndex)]);
    const int sizeIndex = recordMenu->getValue();
    if (sizeIndex >= 0 && sizeIndex < static_cast<int>(std::size(recordSizes)))
        setup->sampleSize = recordSizes[sizeIndex];
    setup->frameType = frameMenu->getValue() + PArrangeSetup::firstFrameType;
    setup->displayFormat = displayValue->getValue();
    setup->storeDefaults();
    document->applySetup(true);
    document->setModified();
    close();
}
