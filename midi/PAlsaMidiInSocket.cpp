#include "midi/PAlsaMidiInSocket.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PAlsaMidiInSocket, PMidiDriverInSocket, 0)
