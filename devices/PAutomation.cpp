#include "devices/PAutomation.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(PAutomation, GModel, 0)
