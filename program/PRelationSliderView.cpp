#include "program/PRelationSliderView.h"

#include "collect/FClass.h"
#include "gui/controls/USlider.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/geometry/UPoint.h"
#include "gui/values/UIntValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/ULabel.h"

TARVEX_DEFINE_CLASS(PRelationSliderView, UView, 0)

UTranslationRecord PRelationSliderView::defaultMiddleLabel { "Relation" };

namespace {

constexpr int fullPercent = 100;

// A percentage value, truncated toward zero; the caller holds its one reference.
UIntValue* percentValue(double share) {
    auto* value = new UIntValue(0, fullPercent);
    value->setValue(static_cast<int>(share * fullPercent));
    return value;
}

}  // namespace

PRelationSliderView::PRelationSliderView(const UPoint& topLeft, double* ratio, const char* leftLabel,
                                         const char* middleLabel, const char* rightLabel)
    : UView(URect(topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height), nullptr), ratio(ratio) {
    const double first = ratio ? *ratio : 0.5;
    addSubview(new UFrame(URect(0, 0, width, height), UFrame::etchedStyle, nullptr));
    UIntValue* leftValue = percentValue(first);
    leftDisplay = new UTextDisplay(URect(10, 30, 40, 50), 0, leftValue, nullptr, -1);
    addSubview(leftDisplay);
    UIntValue* rightValue = percentValue(1.0 - first);
    rightDisplay = new UTextDisplay(URect(180, 30, 210, 50), 0, rightValue, nullptr, -1);
    addSubview(rightDisplay);
    addLabels(leftLabel, middleLabel, rightLabel);
    UIntValue* sliderValue = percentValue(1.0 - first);
    slider = new USlider(URect(60, 30, 160, 50), sliderStyle, sliderValue);
    slider->setClient(this, sliderTag);
    addSubview(slider);
    for (UIntValue* value : { leftValue, rightValue, sliderValue }) value->release();
}

// The right label reaches past the view's edge, so a long label is not cut at the display.
void PRelationSliderView::addLabels(const char* leftLabel, const char* middleLabel, const char* rightLabel) {
    if (leftLabel) addSubview(new ULabel(URect(10, 5, 60, 20), leftLabel, ULabel::alignLeft, ULabel::fitWidth));
    // Over the right display, ending with it: the view is 220 wide.
    if (rightLabel) addSubview(new ULabel(URect(160, 5, 210, 20), rightLabel, ULabel::alignRight, 0));
    const char* middle = middleLabel ? middleLabel : getTranslatedString(&defaultMiddleLabel);
    addSubview(new ULabel(URect(60, 5, 160, 20), middle, 0, 0));
}

void PRelationSliderView::update(CmObject* sender, FChangeMessage /*message*/) {
    if (!sender || !sender->isKindOf("UValue")) return;
    const auto* value = static_cast<UValue*>(sender);
    if (value->getTag() == sliderTag && slider && value == slider->getValueObject()) sliderMoved(value->getValue());
}

void PRelationSliderView::sliderMoved(int secondPercent) {
    if (ratio) *ratio = (fullPercent - secondPercent) * 0.01;
    leftDisplay->setValue(fullPercent - secondPercent);
    rightDisplay->setValue(secondPercent);
    changed(ratioChanged);
}
