#include "engine/tests/PPool.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PPool, MProjectPool, 0)
