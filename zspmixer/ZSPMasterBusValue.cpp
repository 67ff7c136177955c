#include "zspmixer/ZSPMasterBusValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "zspmixer/ZSPHostLink.h"

TARVEX_DEFINE_CLASS(ZSPMasterBusValue, UIntValue, 0)

void ZSPMasterBusValue::toString(CmText& out) const {
    out.assign(ZSPHostLink::current().getOutputPairName(2 * getValue(), true).c_str());
}
