#include "ds2416/DS2416VariSpeedValue.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416VariSpeedValue, UIntValue, 0)
