#include "remote/tovrane/PTovraneDS2416DynamicLayerValue.h"

#include "collect/FClass.h"
#include "remote/tovrane/PTovraneDynamicsType.h"

TARVEX_DEFINE_CLASS(PTovraneDS2416DynamicLayerValue, UIntValue, 0)

void PTovraneDS2416DynamicLayerValue::toString(CmText& out) const {
    out.assign(PTovraneDynamicsType::types[getValue()].name);
}
