#include "ds2416/DS2416EqQValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416EqTypeValue.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416EqQValue, UIntValue, 0)

void DS2416EqQValue::toString(CmText& out) const {
    const int code = getValue();
    if (code >= 0 && code <= 40) {
        out.assign(DS2416ValueTexts::q(code));
    } else if (typeValue != nullptr) {
        typeValue->toString(out);
    } else {
        out.assign("");
    }
}
