#include "ds2416/DS2416MeterModeValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416MeterModeValue, UValue, 0)
