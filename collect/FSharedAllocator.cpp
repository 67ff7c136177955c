#include "collect/FSharedAllocator.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(FSharedAllocator, FAllocator, 0)
