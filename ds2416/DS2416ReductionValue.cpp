#include "ds2416/DS2416ReductionValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416ReductionValue, UIntValue, 0)
