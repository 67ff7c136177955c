#include "gui/UApplication.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(UApplication, FShared, 0)
