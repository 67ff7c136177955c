#include "gui/dragdrop/UObjectFilter.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(UObjectFilter, FShared, 0)
