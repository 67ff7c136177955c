#include "midi/PMidiInstrument.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PMidiInstrument, PDevice, 0)
