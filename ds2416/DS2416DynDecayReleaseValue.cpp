#include "ds2416/DS2416DynDecayReleaseValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/DS2416ValueTexts.h"

TARVEX_DEFINE_CLASS(DS2416DynDecayReleaseValue, UIntValue, 0)

void DS2416DynDecayReleaseValue::toString(CmText& out) const {
    out.assign(DS2416ValueTexts::decayRelease(getValue(), DS2416Device::fsCode).c_str());
}
