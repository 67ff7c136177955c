#include "ds2416/DS2416EqFreqValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416EqFreqValue, UIntValue, 0)

void DS2416EqFreqValue::toString(CmText& out) const {
    out.assign(DS2416ValueTexts::eqFrequency(getValue()));
    out.append("Hz");
}

void DS2416EqFreqValue::toDisplayString(CmText& out, int maxLength) const {
    if (maxLength == -1 || maxLength > shortFormLength) {
        toString(out);
        return;
    }
    out.assign(DS2416ValueTexts::eqFrequency(getValue()));
}
