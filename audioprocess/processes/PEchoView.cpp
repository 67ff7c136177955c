#include "audioprocess/processes/PEchoView.h"

#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/processes/PEcho.h"
#include "audioprocess/processes/PNormalizeView.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/USlider.h"
#include "gui/controls/UValueBox.h"
#include "gui/geometry/UPoint.h"
#include "gui/values/UIntValue.h"
#include "program/PRelationSliderView.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PEchoView, UView, 0)

namespace {

UTranslationRecord echoViewTitle { "Echo" };
UTranslationRecord echoLengthLabel { "Echo length" };
UTranslationRecord echoMixTitle { "Effect mix (%)" };
UTranslationRecord echoSourceLabel { "Source" };
UTranslationRecord echoEchoLabel { "Echo" };
constexpr int echoMargin { 8 };
constexpr int echoWidth { 375 + 2 * echoMargin };
constexpr int echoHeight { 130 };
constexpr int echoRow { 18 };
constexpr int echoSlider { 80 };
constexpr int echoLabelWidth { 75 };
constexpr std::uint32_t echoSliderStyle { 0x8000 };

}  // namespace

PEchoView::PEchoView() : UView(URect(0, 0, echoWidth, echoHeight), getTranslatedString(&echoViewTitle)) {
}

PEchoView::PEchoView(PEcho* echo)
    : UView(URect(0, 0, echoWidth, echoHeight), getTranslatedString(&echoViewTitle)), echo(echo) {
    time.reset(new UIntValue(PEcho::shortestTime, PEcho::longestTime));
    // The value's range keeps a never stored time of 0 at the shortest time.
    time->setValue(echo->getEchoTime());
    addSubview(new USlider(URect(echoMargin, echoMargin, echoMargin + echoSlider, echoMargin + echoRow),
                           echoSliderStyle, time.get()));
    addSubview(new UValueBox(URect(echoMargin + echoSlider + 4, echoMargin, echoMargin + 215, echoMargin + echoRow), 0,
                             time.get(), getTranslatedString(&echoLengthLabel), echoLabelWidth));
    relation = echo->getRelation();
    relationView = new PRelationSliderView(UPoint(echoMargin, echoMargin + echoRow + echoMargin), &relation,
                                           getTranslatedString(&echoSourceLabel), getTranslatedString(&echoMixTitle),
                                           getTranslatedString(&echoEchoLabel));
    relationView->addDependent(this);
    addSubview(relationView);
    addSubview(new PNormalizeView(
        UPoint(echoWidth - echoMargin - PNormalizeView::width, echoMargin + echoRow + echoMargin), echo));
}

PEchoView::~PEchoView() {
    if (relationView) relationView->removeDependent(this);
}

void PEchoView::update(CmObject* sender, FChangeMessage message) {
    if (echo && sender == relationView) {
        echo->setRelation(relation);
        return;
    }
    UView::update(sender, message);
}

int PEchoView::handleMessage(FMessage* message) {
    if (echo && message->isNamed(PAudioProcessDialog::valueTestMessage)) {
        echo->setEchoTime(time->getValue());
        echo->setRelation(relation);
        return 1;
    }
    return UView::handleMessage(message);
}
