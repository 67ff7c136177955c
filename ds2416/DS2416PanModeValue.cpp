#include "ds2416/DS2416PanModeValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416PanModeValue, UValue, 0)

void DS2416PanModeValue::toString(CmText& out) const {
    out.assign(getValue() != 0 ? "L/R" : "Centre");
}
