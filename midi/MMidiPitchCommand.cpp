#include "midi/MMidiPitchCommand.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MMidiPitchCommand, MVerticalCommand, 0)
