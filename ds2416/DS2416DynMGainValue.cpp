#include "ds2416/DS2416DynMGainValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416DynMGainValue, UIntValue, 0)

void DS2416DynMGainValue::toString(CmText& out) const {
    out.assign(DS2416ValueTexts::halfDecibel(getValue()));
    out.append("dB");
}
