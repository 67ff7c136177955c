#include "engine/MProjectPool.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(MProjectPool, MRootMember, 0)
