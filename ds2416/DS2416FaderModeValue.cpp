#include "ds2416/DS2416FaderModeValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416FaderModeValue, UIntValue, 0)
