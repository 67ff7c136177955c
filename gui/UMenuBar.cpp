#include "gui/UMenuBar.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(UMenuBar, FShared, 0)
