#include "ds2416/DS2416DelayTimeValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416DelayTimeValue, UIntValue, 0)
