#include "ds2416/DS2416DynKneeValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416DynKneeValue, UIntValue, 0)

void DS2416DynKneeValue::toString(CmText& out) const {
    out.assign(DS2416ValueTexts::knee(getValue()));
}
