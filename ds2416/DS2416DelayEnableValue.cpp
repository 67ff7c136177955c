#include "ds2416/DS2416DelayEnableValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416DelayEnableValue, UValue, 0)
