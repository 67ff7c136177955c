#include "remote/hui/PHuiFader.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PHuiFader, PRemoteFader, 0)
