#include "timeedit/PTimeScaleValue.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PTimeScaleValue, UIntValue, 0)
