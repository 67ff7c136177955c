#include "midi/PLengthSnapValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "midi/MGridQuantize.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PLengthSnapValue, UIntValue, 0)

namespace {

UTranslationRecord linkedText { "Linked to Quantize" };
UTranslationRecord noteFormat { "1/%d Note" };

}  // namespace

PLengthSnapValue::PLengthSnapValue() : UIntValue(PMidiLengthSnap::linkedToQuantize, PMidiLengthSnap::highestIndex) {
}

PLengthSnapValue::PLengthSnapValue(const PLengthSnapValue& other)
    : UIntValue(other), snap(new PMidiLengthSnap(*other.snap)) {
}

void PLengthSnapValue::setValue(int newValue) {
    if (getFlags() & notifyOffBit) {
        UIntValue::setValue(newValue);
        return;
    }
    newValue = constrain(newValue);
    if (newValue == getValue()) return;
    storeValue(newValue);
    snap->setSnapIndex(static_cast<std::int16_t>(newValue));
    changed(valueChanged);
}

void PLengthSnapValue::toString(CmText& out) const {
    const int index = getValue();
    if (index <= PMidiLengthSnap::linkedToQuantize) {
        out.assign(getTranslatedString(&linkedText));
        return;
    }
    const int value = (index - 1) % PMidiLengthSnap::valuesPerType;
    const int type = (index - 1) / PMidiLengthSnap::valuesPerType;
    char text[64];
    if (type == 0) {
        std::snprintf(text, sizeof text, getTranslatedString(&noteFormat), 1 << value);
    } else {
        const char* word = getTranslatedString(type == 1 ? &MGridQuantize::tripletText : &MGridQuantize::dottedText);
        std::snprintf(text, sizeof text, "1/%d %c", 1 << value, word[0]);
    }
    out.assign(text);
}
