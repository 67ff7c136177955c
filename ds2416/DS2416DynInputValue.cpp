#include "ds2416/DS2416DynInputValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416DynInputValue, UIntValue, 0)

void DS2416DynInputValue::toString(CmText& out) const {
    out.assign(DS2416ValueTexts::dynamicsInput(getValue()));
}
