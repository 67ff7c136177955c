#include "ds2416/DS2416SendBusAuxEnableValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416SendBusAuxEnableValue, UValue, 0)
