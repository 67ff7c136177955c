#include "mixerwindows/ZSPFXParam.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/views/UImage.h"
#include "gui/views/ULabel.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"
#include "zspinterfaces/values/ZSPParamValue.h"

TARVEX_DEFINE_CLASS(ZSPFXParam, UView, 0)

namespace {

// The name left of the value, the unit under it: none lies over another. The name has room
// for the long names of plug-ins that number their ports ("Frequency 4", "Makeup Gain"), a
// line's whole height of the row's font, and the slider gives up that room.
const URect nameFrame(4, 7, 96, 21);
const URect valueFrame(98, 1, 150, 14);
const URect unitFrame(100, 14, 150, 27);
const URect sliderFrame(154, 7, 281, 20);

// The plug-in's text of an opcode for the parameter, without blanks at either end.
CmText askText(ANEffect& effect, std::int32_t opcode, std::int32_t index) {
    char buffer[ANEffect::textBufferSize] {};
    effect.dispatch(opcode, index, 0, buffer);
    buffer[sizeof buffer - 1] = '\0';
    CmText text(buffer);
    text.trim();
    return text;
}

}  // namespace

bool ZSPFXParam::takesText(ANEffect& effect, std::int32_t index) {
    return AFxManager::global() != nullptr && effect.dispatch(ZspOpTextToParameter, index, 0, nullptr) != 0;
}

int ZSPFXParam::textColorFor(int slotKind) {
    switch (slotKind) {
    case ANEffect::slotSend: return UColor::Named::lightBlue;
    case ANEffect::slotMasterInsert: return UColor::Named::lightYellow;
    case ANEffect::slotChannelInsert: return UColor::Named::lightRed;
    default: return UColor::Named::lightGreen;
    }
}

ZSPFXParam::ZSPFXParam(const URect& frame, ANEffect* newEffect, std::int32_t newIndex)
    : UView(frame, ""), effect(newEffect), index(newIndex) {
    UFont font;
    if (const UScheme* scheme = UScheme::getCurrent()) font = scheme->getFont(textFont);
    font.setColor(UColor(textColorFor(effect != nullptr ? effect->getSlotKind() : -1)));
    UBitmap* background = JQMixerBitmaps::get(backgroundBitmap);
    addSubview(new UImage(URect(0, 0, width, height), background));
    nameLabel = new ULabel(nameFrame, "", ULabel::alignLeft, 0);
    nameLabel->setFont(font);
    addSubview(nameLabel);
    ZSPContainerValue* values = effect != nullptr ? effect->getParameterValues() : nullptr;
    UValue* value = values != nullptr ? values->getValue(ZSPContainerValue::firstParameterTag + index) : nullptr;
    if (effect != nullptr && takesText(*effect, index))
        valueView = new UValueBox(valueFrame, valueBoxStyle, value, "", -1);
    else
        valueView = new UTextDisplay(valueFrame, 0, value, "", -1);
    valueView->setFont(font);
    addSubview(valueView);
    unitLabel = new ULabel(unitFrame, "", ULabel::alignRight, 0);
    unitLabel->setFont(font);
    addSubview(unitLabel);
    addSubview(new UBitmapSlider(sliderFrame, sliderStyle, value, JQMixerBitmaps::get(handleBitmap), background,
                                 UPoint(sliderFrame.left, sliderFrame.top)));
    refresh();
}

void ZSPFXParam::refresh() {
    if (AFxManager::global() == nullptr || effect == nullptr) return;
    nameLabel->setTitle(askText(*effect, ZspOpGetParameterName, index).getChars());
    unitLabel->setTitle(askText(*effect, ZspOpGetParameterLabel, index).getChars());
    ZSPContainerValue* values = effect->getParameterValues();
    auto* value = values != nullptr
                      ? dynamic_cast<ZSPParamValue*>(values->getValue(ZSPContainerValue::firstParameterTag + index))
                      : nullptr;
    if (value == nullptr) return;
    value->refresh();
    value->changed(UValue::valueChanged);
}
