#include "engine/tests/PZoomLocations.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PZoomLocations, MRootMember, 0)
