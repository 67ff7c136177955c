#include "ds2416/DS2416Automation.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(DS2416Automation, PAutomation, 0)
