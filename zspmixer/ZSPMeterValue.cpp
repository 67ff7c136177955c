#include "zspmixer/ZSPMeterValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "zspmixer/ZSPVolumeScale.h"

TARVEX_DEFINE_CLASS(ZSPMeterValue, UIntValue, 0)

void ZSPMeterValue::toString(CmText& out) const {
    out.assign(ZSPVolumeScale::instance().meterText(getValue()));
}
