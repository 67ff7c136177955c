#include "ds2416/DS2416FreqDetectionValue.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416FreqDetectionValue, UIntValue, 0)
