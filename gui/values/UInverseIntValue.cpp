#include "gui/values/UInverseIntValue.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(UInverseIntValue, UIntValue, 0)
