#include "ds2416/DS2416EqTypeValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416EqTypeValue, UIntValue, 0)

void DS2416EqTypeValue::toString(CmText& out) const {
    out.assign(DS2416ValueTexts::eqType(getValue()));
}
