#include "mixerwindows/ZSPChannelNameEdit.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(ZSPChannelNameEdit, ZSPTextEdit, 0)
