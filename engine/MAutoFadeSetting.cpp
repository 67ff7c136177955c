#include "engine/MAutoFadeSetting.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MAutoFadeSetting, MRootMember, 0)
