#include "ds2416/DS2416DynLinkValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416DynLinkValue, UIntValue, 0)
