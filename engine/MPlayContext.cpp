#include "engine/MPlayContext.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MPlayContext, MContext, 0)
