#include "ds2416/DS2416FaderValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416FaderValue, UIntValue, 0)

void DS2416FaderValue::toString(CmText& out) const {
    out.assign(DS2416ValueTexts::fader(mode, getValue()));
    if (getValue() != 0) out.append("dB");
}

void DS2416FaderValue::toDisplayString(CmText& out, int maxLength) const {
    if (maxLength == -1 || maxLength > shortFormLength) {
        toString(out);
        return;
    }
    out.assign(DS2416ValueTexts::fader(mode, getValue()));
}
