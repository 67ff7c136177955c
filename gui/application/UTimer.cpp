#include "gui/application/UTimer.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(UTimer, CmObject, 0)
