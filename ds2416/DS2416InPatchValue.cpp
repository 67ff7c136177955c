#include "ds2416/DS2416InPatchValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416InPatchValue, UIntValue, 0)

void DS2416InPatchValue::setValue(int newValue) {
    const int code = constrain(newValue);
    if (DS2416ValueTexts::inputSource(cardChannel, code).empty()) return;
    UIntValue::setValue(code);
}

void DS2416InPatchValue::toString(CmText& out) const {
    out.assign(DS2416ValueTexts::inputSource(cardChannel, getValue()).c_str());
}
