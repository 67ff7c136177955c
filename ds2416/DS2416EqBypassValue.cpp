#include "ds2416/DS2416EqBypassValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416EqBypassValue, UValue, 0)
