#include "ds2416/DS2416PanValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416PanValue, UIntValue, 0)

void DS2416PanValue::toString(CmText& out) const {
    out.assign(DS2416ValueTexts::pan(getValue()));
}
