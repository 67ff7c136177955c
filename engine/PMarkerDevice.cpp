#include "engine/PMarkerDevice.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PMarkerDevice, MRootMember, 0)
