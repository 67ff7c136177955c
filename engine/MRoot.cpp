#include "engine/MRoot.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(MRoot, MGroupEvent, 0)
