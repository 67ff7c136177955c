#include "ds2416/DS2416EqGainValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416EqGainValue, UIntValue, 0)

void DS2416EqGainValue::toString(CmText& out) const {
    out.assign(DS2416ValueTexts::halfDecibel(getValue() + 36));
    out.append("dB");
}

void DS2416EqGainValue::toDisplayString(CmText& out, int maxLength) const {
    if (maxLength == -1 || maxLength > shortFormLength) {
        toString(out);
        return;
    }
    out.assign(DS2416ValueTexts::halfDecibel(getValue() + 36));
}
