#include "gui/controls/URationalValueBox.h"

#include "collect/FClass.h"
#include "gui/controls/UTextEdit.h"
#include "gui/controls/UUpDownBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UIntValue.h"
#include "gui/values/URationalValue.h"

TARVEX_DEFINE_CLASS(URationalValueBox, UTextDisplay, 0)

namespace {

UValue* rationalOrOwn(URationalValue* value) {
    return value ? value : new URationalValue;
}

UUpDownBox* stepper(const URect& frame, std::uint32_t autosize, int minimum, URationalValueBox* client,
                    std::int32_t tag) {
    auto* value = new UIntValue(minimum, URationalValueBox::maximumTerm);
    auto* box = new UUpDownBox(frame, UUpDownBox::stacked, value);
    value->release();
    box->setAutosizeFlags(autosize);
    box->setClient(client, tag);
    return box;
}

}  // namespace

URationalValueBox::URationalValueBox(const URect& frame, std::uint16_t displayFlags, const char* title,
                                     URationalValue* value)
    : UTextDisplay(frame, displayFlags, rationalOrOwn(value), title) {
    if (!value) getValueObject()->release();
    const int width = frame.getWidth();
    const int height = frame.getHeight();
    edit = new UTextEdit(URect(stepperWidth, 0, width - stepperWidth, height), 0, getValueObject(), title);
    if (const UScheme* scheme = getScheme()) edit->setFont(scheme->getFont(editFontIndex));
    edit->setDisplayOption(alignCentered);
    edit->setAutosizeFlags(AutosizeMask);
    denominatorStepper = stepper(URect(width - stepperWidth - 1, -1, width, height + 1),
                                 AutosizeKeepTop | AutosizeFollowRight | AutosizeFollowBottom, 1, this, denominatorTag);
    numeratorStepper = stepper(URect(-1, -1, stepperWidth - 1, height + 1),
                               AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowBottom, 0, this, numeratorTag);
    addSubview(edit);
    addSubview(denominatorStepper);
    addSubview(numeratorStepper);
    setWantsFocus(true);
    showFraction();
}

URationalValueBox::~URationalValueBox() {
    for (UUpDownBox* box : { numeratorStepper, denominatorStepper }) {
        if (box && box->getValueObject()) box->getValueObject()->setClient(nullptr, 0);
    }
}

URationalValue* URationalValueBox::rational() const {
    return static_cast<URationalValue*>(getValueObject());
}

UValue* URationalValueBox::getNumeratorValue() const {
    return numeratorStepper->getValueObject();
}

UValue* URationalValueBox::getDenominatorValue() const {
    return denominatorStepper->getValueObject();
}

void URationalValueBox::setNumeratorValueObject(UValue* value) {
    numeratorStepper->setValueObject(value);
    numeratorStepper->setClient(this, numeratorTag);
}

void URationalValueBox::setDenominatorValueObject(UValue* value) {
    denominatorStepper->setValueObject(value);
    denominatorStepper->setClient(this, denominatorTag);
}

void URationalValueBox::showFraction() {
    const URationalValue* value = rational();
    if (!value->isEnabled()) return;
    getNumeratorValue()->setValue(value->getNumerator());
    getDenominatorValue()->setValue(value->getDenominator());
}

void URationalValueBox::update(CmObject* sender, FChangeMessage message) {
    if (sender == getValueObject() && message == UValue::valueChanged) {
        showFraction();
        UTextDisplay::update(sender, message);
        return;
    }
    if (sender && sender->isKindOf("UValue") && message == UValue::valueChanged) {
        const auto* changed = static_cast<const UValue*>(sender);
        URationalValue* value = rational();
        if (changed->getTag() == numeratorTag && changed->getValue() != value->getNumerator()) {
            value->userSetRational(changed->getValue(), value->getDenominator());
            return;
        }
        if (changed->getTag() == denominatorTag && changed->getValue() != value->getDenominator()) {
            value->userSetRational(value->getNumerator(), changed->getValue());
            return;
        }
        if (changed->getTag() == numeratorTag || changed->getTag() == denominatorTag) return;
    }
    UTextDisplay::update(sender, message);
}

void URationalValueBox::setFont(const UFont& font) {
    if (edit) edit->setFont(font);
}

void URationalValueBox::setDisplayOption(std::uint8_t alignment) {
    if (edit) edit->setDisplayOption(alignment);
}

void URationalValueBox::setBackground(const UBrush& brush) {
    if (edit) edit->setBackground(brush);
}

void URationalValueBox::setDisplayFlags(std::uint16_t flags) {
    if (edit) edit->setDisplayFlags(flags);
}
