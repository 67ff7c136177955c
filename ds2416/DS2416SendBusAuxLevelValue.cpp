#include "ds2416/DS2416SendBusAuxLevelValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416SendBusAuxLevelValue, UIntValue, 0)

void DS2416SendBusAuxLevelValue::toString(CmText& out) const {
    if (getValue() == 0) {
        out.assign(DS2416ValueTexts::sendLevel(0));
        return;
    }
    out.assign(DS2416ValueTexts::sendLevel(getValue()));
    out.append("dB");
}
