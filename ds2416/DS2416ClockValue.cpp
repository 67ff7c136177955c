#include "ds2416/DS2416ClockValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416ClockValue, UIntValue, 0)

namespace {

constexpr const char* clockSourceNames[DS2416ClockValue::lastSource] {
    "Int. 44.1kHz", "Int. 48kHz", "Ext. SI", "Ext. IO-A", "Ext. IO-B", "Ext. S/PDIF", "Vari 44.1kHz", "Vari 48kHz",
};

}  // namespace

const char* DS2416ClockValue::sourceName(int source) {
    return source >= firstSource && source <= lastSource ? clockSourceNames[source - firstSource] : "";
}

void DS2416ClockValue::toString(CmText& out) const {
    out.assign(sourceName(getValue()));
}
