#include "audio/editors/fades/PAutoFadeView.h"

#include "audio/InterpolatorClone.h"
#include "audio/MFade.h"
#include "audio/editors/fades/PCrossFadeEditView.h"
#include "audio/editors/fades/PCurveLink.h"
#include "audio/editors/fades/PFadeEditView.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "engine/MAutoFadeSetting.h"
#include "engine/MInterpolator.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPoint.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(PAutoFadeView, UView, 0)

namespace {

UTranslationRecord afFadesRecord { PAutoFadeView::fadesTitle };
UTranslationRecord afCrossfadesRecord { PAutoFadeView::crossfadesTitle };
UTranslationRecord afFadeInRecord { PAutoFadeView::fadeInLabel };
UTranslationRecord afFadeOutRecord { PAutoFadeView::fadeOutLabel };
UTranslationRecord afLengthRecord { PAutoFadeView::lengthTitle };
UTranslationRecord afFadeInSwitchRecord { PAutoFadeView::fadeInSwitchText };
UTranslationRecord afFadeOutSwitchRecord { PAutoFadeView::fadeOutSwitchText };
UTranslationRecord afCrossFadesSwitchRecord { PAutoFadeView::crossFadesSwitchText };
UTranslationRecord afAsDefaultRecord { "As Default" };

constexpr int afRowHeight { 20 };
constexpr int afGap { 4 };
constexpr int afColumnWidth { 140 };
constexpr int afLabelHeight { 16 };

// A copy of the curve in its own frame re-fitted to its points, or a straight line when there is none.
MInterpolator* shownCopy(const MInterpolator* curve, bool rising) {
    MInterpolator* copy = cloneOf(curve);
    if (!copy) {
        copy = new MLinearInterpolator();
        copy->addPoint(MPoint(0, rising ? 0 : 1));
        copy->addPoint(MPoint(1, rising ? 1 : 0));
    }
    copy->updateBounds();
    return copy;
}

}  // namespace

PAutoFadeView::PAutoFadeView(MAutoFadeSetting* shown, bool) : UView(URect(0, 0, 1, 1), nullptr), setting(shown) {
    build();
}

PAutoFadeView::~PAutoFadeView() = default;

int PAutoFadeView::millisecondsOf(double seconds) {
    const int value = static_cast<int>(seconds * 1000.0 + 0.5);
    return std::clamp(value, minimumMilliseconds, maximumMilliseconds);
}

void PAutoFadeView::build() {
    const UScheme* scheme = UScheme::getCurrent();
    const int b = scheme ? scheme->getMetric(0) : 6;
    int top = b;
    addSubview(new ULabel(URect(b, top, b + 300, top + afLabelHeight), getTranslatedString(&afFadesRecord), 0, 0));
    top += afLabelHeight;
    FSharedHolder<MInterpolator> in(shownCopy(setting ? setting->getFadeInCurve() : nullptr, true));
    FSharedHolder<MInterpolator> out(shownCopy(setting ? setting->getFadeOutCurve() : nullptr, false));
    int left = b;
    for (auto [label, curve, kind, slot] :
         { std::tuple { &afFadeInRecord, in.get(), PFadeEditView::fadeInKind, &fadeInView },
           std::tuple { &afFadeOutRecord, out.get(), PFadeEditView::fadeOutKind, &fadeOutView } }) {
        addSubview(new ULabel(URect(left, top, left + 150, top + afLabelHeight), getTranslatedString(label), 0, 0));
        auto* view = new PFadeEditView(nullptr, curve, kind, false);
        view->setMinPointCount(2);
        view->setShowDry(false);
        const URect frame = view->getFrame();
        view->setFrame(
            URect(left, top + afLabelHeight, left + frame.getWidth(), top + afLabelHeight + frame.getHeight()), false);
        addSubview(view);
        *slot = view;
        left += frame.getWidth() + afGap;
    }
    top = fadeInView->getFrame().bottom + afGap;
    addSubview(new ULabel(URect(b, top, b + 300, top + afLabelHeight), getTranslatedString(&afCrossfadesRecord), 0, 0));
    top += afLabelHeight;
    FSharedHolder<PCurveLink> link(
        new PCurveLink(shownCopy(setting ? setting->getCrossFadeLeftCurve() : nullptr, false),
                       shownCopy(setting ? setting->getCrossFadeRightCurve() : nullptr, true)));
    crossFadeView = new PCrossFadeEditView(link.get(), nullptr, nullptr, true);
    const URect area = crossFadeView->getFrame();
    crossFadeView->setFrame(URect(b, top, b + area.getWidth(), top + area.getHeight()), false);
    addSubview(crossFadeView);

    columnLeft = left + afGap;
    int y = b + afLabelHeight;
    lengthBox = new UValueBox(URect(columnLeft, y, columnLeft + afColumnWidth, y + afRowHeight), lengthBoxStyle,
                              millisecondsOf(setting ? setting->getLength() : MAutoFadeSetting::defaultLength),
                              minimumMilliseconds, maximumMilliseconds, getTranslatedString(&afLengthRecord), -1);
    lengthBox->setTooltip(unitText);
    addSubview(lengthBox);
    y += afRowHeight + 2 * afGap;
    for (auto [record, slot] :
         { std::pair { &afFadeInSwitchRecord, &fadeInSwitch }, std::pair { &afFadeOutSwitchRecord, &fadeOutSwitch },
           std::pair { &afCrossFadesSwitchRecord, &crossFadeSwitch } }) {
        *slot = new UCheckBox(URect(columnLeft, y, columnLeft + afColumnWidth, y + afRowHeight), nullptr,
                              getTranslatedString(record));
        addSubview(*slot);
        y += afRowHeight + afGap;
    }
    auto* asDefault = new UTextButton(URect(columnLeft, y, columnLeft + afColumnWidth, y + afRowHeight), 0, nullptr,
                                      getTranslatedString(&afAsDefaultRecord));
    asDefault->setClient(this, asDefaultTag);
    addSubview(asDefault);
    columnBottom = y + afRowHeight + afGap;
    setFrame(URect(0, 0, columnLeft + afColumnWidth + b, std::max(crossFadeView->getFrame().bottom, columnBottom) + b),
             false);
    showSetting();
}

UCheckBox* PAutoFadeView::getSwitch(int bit) const {
    switch (bit) {
    case MAutoFadeSetting::autoFadeIn: return fadeInSwitch;
    case MAutoFadeSetting::autoFadeOut: return fadeOutSwitch;
    default: return crossFadeSwitch;
    }
}

void PAutoFadeView::showSetting() {
    const bool present = setting != nullptr;
    for (std::uint16_t bit :
         { MAutoFadeSetting::autoFadeIn, MAutoFadeSetting::autoFadeOut, MAutoFadeSetting::autoCrossFades }) {
        UCheckBox* box = getSwitch(bit);
        box->setValue(present && setting->hasFlag(bit) ? 1 : 0);
        box->setEnabled(present);
    }
    lengthBox->setEnabled(present);
    if (present) lengthBox->setValue(millisecondsOf(setting->getLength()));
}

void PAutoFadeView::setSetting(MAutoFadeSetting* shown) {
    if (shown == setting) return;
    setting = shown;
    showSetting();
    if (!setting) return;
    FSharedHolder<MInterpolator> in(shownCopy(setting->getFadeInCurve(), true));
    FSharedHolder<MInterpolator> out(shownCopy(setting->getFadeOutCurve(), false));
    fadeInView->replaceCurve(in.get());
    fadeOutView->replaceCurve(out.get());
    FSharedHolder<PCurveLink> link(new PCurveLink(shownCopy(setting->getCrossFadeLeftCurve(), false),
                                                  shownCopy(setting->getCrossFadeRightCurve(), true)));
    crossFadeView->setClips(link.get(), nullptr, nullptr);
}

void PAutoFadeView::storeInto(MAutoFadeSetting* target) const {
    if (!target) target = setting;
    if (!target) return;
    std::uint16_t flags = target->getFlags();
    for (std::uint16_t bit :
         { MAutoFadeSetting::autoFadeIn, MAutoFadeSetting::autoFadeOut, MAutoFadeSetting::autoCrossFades })
        flags = getSwitch(bit)->getValue() != 0 ? (flags | bit) : (flags & ~bit);
    target->setFlags(flags);
    target->setLength(lengthBox->getValue() * 0.001);
    target->setFadeInCurve(cloneOf(fadeInView->getCurve()));
    target->setFadeOutCurve(cloneOf(fadeOutView->getCurve()));
    PCurveLink* link = crossFadeView->getLink();
    target->setCrossFadeLeftCurve(cloneOf(link->getLeftCurve()));
    target->setCrossFadeRightCurve(cloneOf(link->getRightCurve()));
}

void PAutoFadeView::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value && message == UValue::valueChanged && value->getTag() == asDefaultTag && value->getValue() != 0) {
        FSharedHolder<MAutoFadeSetting> made(new MAutoFadeSetting());
        storeInto(made.get());
        made->storeAsDefault();
        return;
    }
    UView::update(sender, message);
}
