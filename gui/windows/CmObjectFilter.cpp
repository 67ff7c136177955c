#include "gui/windows/CmObjectFilter.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(CmObjectFilter, FShared, 0)
