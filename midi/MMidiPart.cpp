#include "midi/MMidiPart.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MMidiPart, MPartNode, 0)
