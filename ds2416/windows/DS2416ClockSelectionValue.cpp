#include "ds2416/windows/DS2416ClockSelectionValue.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416ClockSelectionValue, UIntValue, 0)

DS2416ClockSelectionValue::DS2416ClockSelectionValue(int source, CmObject* clockView) : UIntValue(0, source) {
    setClient(clockView, source);
}
