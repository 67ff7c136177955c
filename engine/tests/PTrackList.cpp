#include "engine/tests/PTrackList.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PTrackList, MRootMember, 0)
