#include "ds2416/DS2416MeterValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416MeterValue, UIntValue, 0)

void DS2416MeterValue::toString(CmText& out) const {
    out.assign(DS2416ValueTexts::meter(getMax() - getValue()));
}
