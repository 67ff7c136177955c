#include "collect/FLockedAllocator.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(FLockedAllocator, FAllocator, 0)
