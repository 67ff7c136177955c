#include "ds2416/DS2416DynRatioValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416DynRatioValue, UIntValue, 0)

void DS2416DynRatioValue::toString(CmText& out) const {
    out.assign(DS2416ValueTexts::ratio(getValue()));
}
