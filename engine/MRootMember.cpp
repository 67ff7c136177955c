#include "engine/MRootMember.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(MRootMember, FShared, 0)
