#include "ds2416/DS2416DynGainValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416DynGainValue, UIntValue, 0)

void DS2416DynGainValue::toString(CmText& out) const {
    out.assign(DS2416ValueTexts::halfDecibel(getValue() + 36));
    out.append("dB");
}
