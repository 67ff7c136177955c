#include "graphed/GMaxUndoValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

#include <cctype>

TARVEX_DEFINE_CLASS(GMaxUndoValue, UIntValue, 0)

void GMaxUndoValue::toString(CmText& out) const {
    if (getValue() == getMax()) {
        out.assign(unlimitedText);
        return;
    }
    UIntValue::toString(out);
}

void GMaxUndoValue::fromString(const char* text) {
    if (!text || !std::isdigit(static_cast<unsigned char>(text[0]))) {
        userSetValue(getMax());
        return;
    }
    UIntValue::fromString(text);
}
