#include "ds2416/DS2416DynOnValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416DynOnValue, UIntValue, 0)
