#include "remote/dm2000/PDm2000Fader.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PDm2000Fader, PRemoteFader, 0)
