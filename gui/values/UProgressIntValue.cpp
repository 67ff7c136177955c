#include "gui/values/UProgressIntValue.h"

#include "collect/FClass.h"
#include "gui/application/UProgressPump.h"

TARVEX_DEFINE_CLASS(UProgressIntValue, UIntValue, 0)

void UProgressIntValue::setValue(int newValue) {
    UIntValue::setValue(newValue);
    pumpProgressEvents();
}
