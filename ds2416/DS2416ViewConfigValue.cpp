#include "ds2416/DS2416ViewConfigValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416ViewConfigValue, UIntValue, 0)

void DS2416ViewConfigValue::toString(CmText& out) const {
    out.assign(DS2416ValueTexts::stripKind(getValue()));
}
