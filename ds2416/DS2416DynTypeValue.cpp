#include "ds2416/DS2416DynTypeValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416DynTypeValue, UIntValue, 0)

void DS2416DynTypeValue::toString(CmText& out) const {
    out.assign(DS2416ValueTexts::dynamicsType(getValue()));
}
