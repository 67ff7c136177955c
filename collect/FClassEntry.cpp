#include "collect/FClassEntry.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(FClassEntry, CmObject, 0)
