#include "ds2416/DS2416SendStereoValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416SendStereoValue, UValue, 0)
