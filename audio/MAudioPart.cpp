#include "audio/MAudioPart.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MAudioPart, MPartNode, 0)
