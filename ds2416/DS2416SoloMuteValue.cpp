#include "ds2416/DS2416SoloMuteValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416SoloMuteValue, UValue, 0)
