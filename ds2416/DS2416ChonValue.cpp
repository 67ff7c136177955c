#include "ds2416/DS2416ChonValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416ChonValue, UValue, 0)
