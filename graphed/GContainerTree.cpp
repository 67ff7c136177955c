#include "graphed/GContainerTree.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(GContainerTree, GTree, 0)
