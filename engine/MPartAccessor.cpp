#include "engine/MPartAccessor.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MPartAccessor, MListAccessor, 0)
