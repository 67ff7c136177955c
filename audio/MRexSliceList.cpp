#include "audio/MRexSliceList.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MRexSliceList, CmObject, 0)
