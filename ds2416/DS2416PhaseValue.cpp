#include "ds2416/DS2416PhaseValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416PhaseValue, UIntValue, 0)

void DS2416PhaseValue::toString(CmText& out) const {
    out.assign(getValue() == 0 ? "Normal" : "Reverse");
}
