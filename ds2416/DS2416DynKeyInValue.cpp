#include "ds2416/DS2416DynKeyInValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416DynKeyInValue, UIntValue, 0)

void DS2416DynKeyInValue::toString(CmText& out) const {
    out.assign(DS2416ValueTexts::keyIn(getValue()));
}
