#include "ds2416/DS2416SendBusAuxModeValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416SendBusAuxModeValue, UIntValue, 0)

void DS2416SendBusAuxModeValue::toString(CmText& out) const {
    out.assign(getValue() == 1 ? "Post" : "Pre");
}
