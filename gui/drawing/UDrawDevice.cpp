#include "gui/drawing/UDrawDevice.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(UDrawDevice, FShared, 0)
