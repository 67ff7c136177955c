#include "program/PViewClass.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PViewClass, FShared, 0)
