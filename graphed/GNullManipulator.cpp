#include "graphed/GNullManipulator.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(GNullManipulator, GManipulator, 0)
