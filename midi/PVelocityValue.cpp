#include "midi/PVelocityValue.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PVelocityValue, UIntValue, 0)

PVelocityValue::PVelocityValue(int velocity) : UIntValue(0, highestVelocity) {
    storeValue(constrain(velocity));
}
