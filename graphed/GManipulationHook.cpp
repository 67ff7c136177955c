#include "graphed/GManipulationHook.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(GManipulationHook, CmObject, 0)
